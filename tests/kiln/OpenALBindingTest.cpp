/*
 * Checks the AL and ALC wrappers without needing an audio device. Tests replace functions in the
 * table returned by entry_points() with fakes, call a wrapper, then look at what reached the fake
 * and what came back. The fakes are lambdas without captures, as plain function pointers require,
 * so they report through the shared seen record or through static locals. The fixture clears that
 * record before each test and restores the table after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kiln/audio/openal/AL.h"
#include "kiln/audio/openal/native/ALEntryPoints.h"

using kiln::modules::openal::AL;
using kiln::modules::openal::ALC;
using kiln::native::al::entry_points;

namespace {

// What the fakes saw.
struct Seen {
    const void* data = nullptr;
    ALsizei size = -1;
    ALsizei freq = -1;
    int calls = 0;
    // Starts as a non-null marker that is never dereferenced, so a null passed by the wrapper can
    // be told from no call at all.
    ALCcontext* made_current = reinterpret_cast<ALCcontext*>(1);
} seen;

// Restores the real entry points after each test.
class OpenALBinding : public testing::Test {
protected:
    void SetUp() override { seen = Seen{}; }
    void TearDown() override { entry_points() = kiln::native::al::ALEntryPoints{}; }
};

}  // namespace

// Codes without a meaning fall back to the No Error text. AL and ALC number their errors
// separately: 40963 is an invalid value in AL but an invalid enum in ALC.
TEST_F(OpenALBinding, ErrorMeanings) {
    EXPECT_EQ(AL::getErrorMeaning(AL::INVALID_OPERATION), "AL.INVALID_OPERATION: Illegal operation or call");
    EXPECT_EQ(AL::getErrorMeaning(0), "AL.NO_ERROR: No Error");
    EXPECT_EQ(AL::getErrorMeaning(12345), "AL.NO_ERROR: No Error");
    EXPECT_EQ(ALC::getErrorMeaning(ALC::INVALID_DEVICE), "ALC.INVALID_DEVICE: Invalid device (or no device?)");
    EXPECT_EQ(ALC::getErrorMeaning(7), "ALC.NO_ERROR: No Error");
    EXPECT_EQ(ALC::getErrorMeaning(40963), "ALC.INVALID_ENUM: Invalid enum value");
    EXPECT_EQ(AL::getErrorMeaning(40963), "AL.INVALID_VALUE: Invalid parameter value");
    EXPECT_EQ(AL::SOURCE_RELATIVE, 514);
    EXPECT_EQ(ALC::ALL_DEVICES_SPECIFIER, 4115);
}

TEST_F(OpenALBinding, BufferDataHandsOverTheViewsByteRange) {
    entry_points().alBufferData = [](ALuint, ALenum, const ALvoid* data, ALsizei size, ALsizei freq) {
        seen.data = data;
        seen.size = size;
        seen.freq = freq;
        ++seen.calls;
    };
    auto storage = base::Bytes::alloc(200);
    AL::bufferData(3, AL::FORMAT_MONO16, storage, 8, 100, 44100);
    EXPECT_EQ(seen.data, storage->data() + 8);
    EXPECT_EQ(seen.size, 100);
    EXPECT_EQ(seen.freq, 44100);

    // A view hands over its own byte range.
    auto view = kiln::api::buffers::ArrayBufferView::make({}, 4);  // Uint8
    view->initBuffer(storage, 8, 50);
    AL::bufferData(3, AL::FORMAT_MONO16, *view, 22050);
    EXPECT_EQ(seen.data, storage->data() + 8);
    EXPECT_EQ(seen.size, view->byteLength);
    // Gives the counter a known start, so the closing check for 1 means that none of the rejected
    // calls below reached the fake.
    seen.calls = 1;

    // A range outside the storage never reaches OpenAL.
    EXPECT_THROW(AL::bufferData(3, AL::FORMAT_MONO16, storage, 150, 51, 44100), std::out_of_range);
    // The storage holds 200 bytes. Offset 150 with length 51 ends at 201, one byte too far, and
    // offset 201 is refused even with a length of zero.
    EXPECT_THROW(AL::bufferData(3, AL::FORMAT_MONO16, storage, 201, 0, 44100), std::out_of_range);
    EXPECT_THROW(AL::bufferData(3, AL::FORMAT_MONO16, nullptr, 0, 0, 44100), std::invalid_argument);
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(OpenALBinding, QueriesReturnFreshArraysOfTheAskedCount) {
    entry_points().alGetIntegerv = [](ALenum, ALint* out) {
        // OpenAL may write more values than the caller asked for.
        for (int i = 0; i < 6; ++i) out[i] = 10 + i;
    };
    // The fake writes six values whatever was asked, so the wrapper needs more room than the count
    // and must trim the result: one value by default, four when asked for 4.
    EXPECT_EQ(AL::getIntegerv(AL::DISTANCE_MODEL), (std::vector<int>{10}));
    EXPECT_EQ(AL::getIntegerv(AL::DISTANCE_MODEL, 4), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_THROW(AL::getIntegerv(AL::DISTANCE_MODEL, -1), std::invalid_argument);

    entry_points().alGetDouble = [](ALenum) -> ALdouble { return 0.1; };
    // The value passes through single precision, so 0.1 comes back as the double nearest to 0.1f
    // and an exact comparison with 0.1 would fail.
    EXPECT_EQ(AL::getDouble(AL::DOPPLER_FACTOR), static_cast<double>(0.1f));
    EXPECT_EQ(AL::getProcAddress("alGenSources"), nullptr);
}

TEST_F(OpenALBinding, ArraysAreCheckedAgainstTheirRealLength) {
    static int deleted = -1;
    entry_points().alDeleteSources = [](ALsizei n, const ALuint*) { deleted = n; };
    const std::vector<int> two{4, 5};
    AL::deleteSources(&two);
    EXPECT_EQ(deleted, 2);
    AL::deleteSources(nullptr);  // no array: no call
    EXPECT_EQ(deleted, 2);
    // The count is checked against the array: 3 buffers are claimed but only two are present, so
    // the wrapper throws before OpenAL could read past the end.
    EXPECT_THROW(AL::sourceQueueBuffers(1, 3, &two), std::invalid_argument);

    static int set_calls = 0;
    entry_points().alSourcefv = [](ALuint, ALenum, const ALfloat*) { ++set_calls; };
    const std::vector<double> short_position{1, 2};
    EXPECT_THROW(AL::sourcefv(1, AL::POSITION, &short_position), std::invalid_argument);
    const std::vector<double> position{1, 2, 3};
    AL::sourcefv(1, AL::POSITION, &position);
    AL::sourcefv(1, AL::POSITION, nullptr);
    // A position takes three values, so the two-value array throws and the null array is skipped;
    // only the full one is counted.
    EXPECT_EQ(set_calls, 1);
}

TEST_F(OpenALBinding, HandlesAreTableEntriesNotAddresses) {
    entry_points().alcMakeContextCurrent = [](ALCcontext* c) -> ALCboolean {
        seen.made_current = c;
        ++seen.calls;
        return ALC_TRUE;
    };
    entry_points().alcGetError = [](ALCdevice*) -> ALCenum {
        ++seen.calls;
        return ALC_INVALID_VALUE;
    };
    // Null makes no context current; numbers that name no entry make no call.
    EXPECT_TRUE(ALC::makeContextCurrent(std::nullopt));
    // Absent and zero differ: std::nullopt is passed on as a null context, while 0 is looked up as
    // a handle and matches nothing.
    EXPECT_EQ(seen.made_current, nullptr);
    EXPECT_FALSE(ALC::makeContextCurrent(0));
    EXPECT_FALSE(ALC::makeContextCurrent(0x7f00dead));
    // The fake would answer ALC_INVALID_VALUE, so a result of 0 shows that the wrapper replied by
    // itself.
    EXPECT_EQ(ALC::getError(std::nullopt), 0);
    EXPECT_EQ(ALC::getError(12345), 0);
    EXPECT_EQ(ALC::getString(std::nullopt, ALC::DEFAULT_DEVICE_SPECIFIER), std::nullopt);
    // Both fakes share this counter; the one call is makeContextCurrent with std::nullopt.
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(OpenALBinding, FailedDeviceOpenLogsOnceAndGivesNull) {
    entry_points().alcOpenDevice = [](const ALCchar*) -> ALCdevice* {
        ++seen.calls;
        return nullptr;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(ALC::openDevice(std::nullopt), std::nullopt);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/ kiln_al / failed to create AL device. No audio possible :<"), std::string::npos) << err;
    EXPECT_EQ(seen.calls, 1);
    // The empty result of a failed open can be passed straight on: without a device, no context
    // handle comes back.
    EXPECT_EQ(ALC::createContext(std::nullopt, nullptr), std::nullopt);
}
