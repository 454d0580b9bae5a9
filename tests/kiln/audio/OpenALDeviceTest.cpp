// Against OpenAL Soft itself, with its silent output (ALSOFT_DRIVERS=null).
#include <gtest/gtest.h>

#include "kiln/audio/openal/AL.h"

using kiln::modules::openal::AL;
using kiln::modules::openal::ALC;

TEST(OpenALDevice, SourcesBuffersAndQueuesOnARealContext) {
    auto device = ALC::openDevice(std::nullopt);
    ASSERT_TRUE(device.has_value());
    // Attributes are given as pairs of name and value.
    const std::vector<int> attributes{ALC::FREQUENCY, 44100};
    auto context = ALC::createContext(device, &attributes);
    ASSERT_TRUE(context.has_value());
    ASSERT_TRUE(ALC::makeContextCurrent(context));
    EXPECT_EQ(ALC::getCurrentContext(), context);
    EXPECT_EQ(ALC::getContextsDevice(context), device);
    auto freq = ALC::getIntegerv(device, ALC::FREQUENCY, 1);
    ASSERT_TRUE(freq.has_value());
    EXPECT_EQ(freq->size(), 1u);

    int source = AL::genSource();
    EXPECT_TRUE(AL::isSource(source));
    // 1.5, -2 and 3.25 are exact in single precision, so they survive OpenAL's floats and can be
    // compared for equality.
    AL::source3f(source, AL::POSITION, 1.5, -2, 3.25);
    EXPECT_EQ(AL::getSource3f(source, AL::POSITION), (std::vector<double>{1.5, -2, 3.25}));
    AL::source3i(source, AL::POSITION, 4, 5, 6);
    EXPECT_EQ(AL::getSource3i(source, AL::POSITION), (std::vector<int>{4, 5, 6}));
    AL::sourcef(source, AL::GAIN, 0.5);
    EXPECT_DOUBLE_EQ(AL::getSourcef(source, AL::GAIN), 0.5);
    // The size of the result follows the count asked for, even though gain is a single value.
    EXPECT_EQ(AL::getSourcefv(source, AL::GAIN, 3).size(), 3u);

    // 100 bytes taken 8 bytes into a larger store.
    int buffer = AL::genBuffer();
    auto store = base::Bytes::alloc(256);
    // The arguments after the store are the offset and the length. 100 bytes make 50 whole 16-bit
    // mono samples, and the size read back must be 100, not the store's 256.
    AL::bufferData(buffer, AL::FORMAT_MONO16, store, 8, 100, 44100);
    EXPECT_EQ(AL::getError(), AL::NO_ERROR);
    EXPECT_EQ(AL::getBufferi(buffer, AL::SIZE), 100);
    EXPECT_EQ(AL::getBufferi(buffer, AL::FREQUENCY), 44100);

    AL::sourceQueueBuffer(source, buffer);
    EXPECT_EQ(AL::getSourcei(source, AL::BUFFERS_QUEUED), 1);
    // Stopping a source that has never played does nothing, so it is played first; only processed
    // buffers can be unqueued.
    AL::sourcePlay(source);
    AL::sourceStop(source);  // a stopped source has processed its whole queue
    EXPECT_EQ(AL::getSourcei(source, AL::SOURCE_STATE), AL::STOPPED);
    EXPECT_EQ(AL::sourceUnqueueBuffer(source), buffer);
    EXPECT_EQ(AL::getSourcei(source, AL::BUFFERS_QUEUED), 0);

    // Asking for more than is processed is OpenAL's error, not a bad read.
    AL::getError();
    // The queue is empty by now, so the call fails, yet the result keeps the requested length,
    // filled with zeros.
    EXPECT_EQ(AL::sourceUnqueueBuffers(source, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(AL::getError(), AL::INVALID_VALUE);

    // Teardown runs from the inside out: the source and buffer go while their context is current,
    // the context is released before it is destroyed, and the device is closed last.
    AL::deleteSource(source);
    AL::deleteBuffer(buffer);
    EXPECT_FALSE(AL::isSource(source));
    EXPECT_TRUE(ALC::makeContextCurrent(std::nullopt));
    ALC::destroyContext(context);
    EXPECT_TRUE(ALC::closeDevice(device));
    EXPECT_FALSE(ALC::closeDevice(device));  // its entry is gone
}
