/*
 * Forwards AL and ALC calls to the registered natives through one shared table of function slots.
 * The first wrapper that needs a slot builds the table by looking the natives up by name, and
 * later calls reuse it. Most wrappers pass their arguments on unchanged. Several array wrappers
 * take the count from the array itself, bufferData packs six values into one dynamic array, and
 * the single-buffer queue calls go through the natives that handle several. The error texts and
 * getProcAddress are answered here with no native call.
 */
#include "kiln/audio/openal/AL.h"

#include "kiln/common/Libs.h"

namespace kiln::modules::openal {

namespace {
using namespace kiln::native::al;

// The function slots, filled once on first use by looking each native up.
struct Slots {
#define KILN_AL_SLOT(name, ...) api::NativeFunction<__VA_ARGS__> name;
    // The same list declares the slots here, drives the lookups in the constructor and fills the
    // registration table in AL.natives.cpp, so a native added to it reaches all three.
    // kiln_al_BufferData takes one dynamic array and is written out by hand in each of these
    // places.
    KILN_AL_NATIVES(KILN_AL_SLOT)
#undef KILN_AL_SLOT
    api::NativeFunction<BufferDataSignature> kiln_al_BufferData;

    Slots() {
// #name makes the lookup string out of the member's own name, so a slot cannot be filled with a
// differently named native. The arity comes from the listed signature; kiln_al_BufferData passes
// -1 instead and is registered through native_mult.
#define KILN_AL_LOOKUP(name, ...) name = api::Libs::load_as<__VA_ARGS__>("kiln", #name, Arity<__VA_ARGS__>::value);
        KILN_AL_NATIVES(KILN_AL_LOOKUP)
#undef KILN_AL_LOOKUP
        kiln_al_BufferData = api::Libs::load_as<BufferDataSignature>("kiln", "kiln_al_BufferData", -1);
    }
};

// The function-local static is built on the first call, and C++ makes concurrent first callers
// wait for that one construction. A namespace-scope object could run the lookups before the
// registration table of another translation unit exists, since the order between units is not
// fixed.
const Slots& slots() {
    static const Slots s;
    return s;
}
}  // namespace

// --- AL: global state
void AL::dopplerFactor(double v) { slots().kiln_al_DopplerFactor(v); }
void AL::dopplerVelocity(double v) { slots().kiln_al_DopplerVelocity(v); }
void AL::speedOfSound(double v) { slots().kiln_al_SpeedOfSound(v); }
void AL::distanceModel(int m) { slots().kiln_al_DistanceModel(m); }
void AL::enable(int c) { slots().kiln_al_Enable(c); }
void AL::disable(int c) { slots().kiln_al_Disable(c); }
bool AL::isEnabled(int c) { return slots().kiln_al_IsEnabled(c); }
OptString AL::getString(int p) { return slots().kiln_al_GetString(p); }
BoolArray AL::getBooleanv(int p, int count) { return slots().kiln_al_GetBooleanv(p, count); }
IntArray AL::getIntegerv(int p, int count) { return slots().kiln_al_GetIntegerv(p, count); }
NumArray AL::getFloatv(int p, int count) { return slots().kiln_al_GetFloatv(p, count); }
NumArray AL::getDoublev(int p, int count) { return slots().kiln_al_GetDoublev(p, count); }
bool AL::getBoolean(int p) { return slots().kiln_al_GetBoolean(p); }
int AL::getInteger(int p) { return slots().kiln_al_GetInteger(p); }
double AL::getFloat(int p) { return slots().kiln_al_GetFloat(p); }
double AL::getDouble(int p) { return slots().kiln_al_GetDouble(p); }
// Reading the error also resets it in OpenAL, so a second call straight after this one reports
// NO_ERROR.
int AL::getError() { return slots().kiln_al_GetError(); }
bool AL::isExtensionPresent(const OptString& name) { return slots().kiln_al_IsExtensionPresent(name); }
// No slot is used: the answer is null whatever the name, so raw entry points cannot be obtained
// here.
std::nullptr_t AL::getProcAddress(const OptString&) { return nullptr; }
int AL::getEnumValue(const OptString& name) { return slots().kiln_al_GetEnumValue(name); }

// Codes are compared one by one, and a code that matches none, NO_ERROR included, gets the last
// text. Compare the code with NO_ERROR first, as ALHelper::check does, when the text is meant for
// a failure.
std::string AL::getErrorMeaning(int code) {
    if (code == INVALID_NAME) return INVALID_NAME_MEANING;
    if (code == INVALID_ENUM) return INVALID_ENUM_MEANING;
    if (code == INVALID_VALUE) return INVALID_VALUE_MEANING;
    if (code == INVALID_OPERATION) return INVALID_OPERATION_MEANING;
    if (code == OUT_OF_MEMORY) return OUT_OF_MEMORY_MEANING;
    return "AL.NO_ERROR: No Error";
}

// --- AL: listener
void AL::listenerf(int p, double v) { slots().kiln_al_Listenerf(p, v); }
void AL::listener3f(int p, double a, double b, double c) { slots().kiln_al_Listener3f(p, a, b, c); }
// A null array makes the native return without an OpenAL call. One too short for the parameter
// makes it throw, for example 3 values for ORIENTATION, which needs 6.
void AL::listenerfv(int p, const NumArray* v) { slots().kiln_al_Listenerfv(p, v); }
void AL::listeneri(int p, int v) { slots().kiln_al_Listeneri(p, v); }
void AL::listener3i(int p, int a, int b, int c) { slots().kiln_al_Listener3i(p, a, b, c); }
void AL::listeneriv(int p, const IntArray* v) { slots().kiln_al_Listeneriv(p, v); }
double AL::getListenerf(int p) { return slots().kiln_al_GetListenerf(p); }
NumArray AL::getListener3f(int p) { return slots().kiln_al_GetListener3f(p); }
NumArray AL::getListenerfv(int p, int count) { return slots().kiln_al_GetListenerfv(p, count); }
int AL::getListeneri(int p) { return slots().kiln_al_GetListeneri(p); }
IntArray AL::getListener3i(int p) { return slots().kiln_al_GetListener3i(p); }
IntArray AL::getListeneriv(int p, int count) { return slots().kiln_al_GetListeneriv(p, count); }

// --- AL: sources
IntArray AL::genSources(int n) { return slots().kiln_al_GenSources(n); }
// The count comes from the vector, so it cannot exceed the names present. A null array gives count
// 0 and a null pointer, on which the native returns before reaching OpenAL. sourcePlayv, its three
// siblings and deleteBuffers follow the same pattern.
void AL::deleteSources(const IntArray* s) { slots().kiln_al_DeleteSources(s ? static_cast<int>(s->size()) : 0, s); }
bool AL::isSource(int s) { return slots().kiln_al_IsSource(s); }
void AL::sourcef(int s, int p, double v) { slots().kiln_al_Sourcef(s, p, v); }
void AL::source3f(int s, int p, double a, double b, double c) { slots().kiln_al_Source3f(s, p, a, b, c); }
void AL::sourcefv(int s, int p, const NumArray* v) { slots().kiln_al_Sourcefv(s, p, v); }
void AL::sourcei(int s, int p, int v) { slots().kiln_al_Sourcei(s, p, v); }
void AL::source3i(int s, int p, int a, int b, int c) { slots().kiln_al_Source3i(s, p, a, b, c); }
void AL::sourceiv(int s, int p, const IntArray* v) { slots().kiln_al_Sourceiv(s, p, v); }
double AL::getSourcef(int s, int p) { return slots().kiln_al_GetSourcef(s, p); }
NumArray AL::getSource3f(int s, int p) { return slots().kiln_al_GetSource3f(s, p); }
NumArray AL::getSourcefv(int s, int p, int count) { return slots().kiln_al_GetSourcefv(s, p, count); }
int AL::getSourcei(int s, int p) { return slots().kiln_al_GetSourcei(s, p); }
IntArray AL::getSource3i(int s, int p) { return slots().kiln_al_GetSource3i(s, p); }
IntArray AL::getSourceiv(int s, int p, int count) { return slots().kiln_al_GetSourceiv(s, p, count); }
void AL::sourcePlay(int s) { slots().kiln_al_SourcePlay(s); }
void AL::sourceStop(int s) { slots().kiln_al_SourceStop(s); }
void AL::sourceRewind(int s) { slots().kiln_al_SourceRewind(s); }
void AL::sourcePause(int s) { slots().kiln_al_SourcePause(s); }
int AL::genSource() { return slots().kiln_al_GenSource(); }
void AL::deleteSource(int s) { slots().kiln_al_DeleteSource(s); }
void AL::sourcePlayv(const IntArray* s) { slots().kiln_al_SourcePlayv(s ? static_cast<int>(s->size()) : 0, s); }
void AL::sourceStopv(const IntArray* s) { slots().kiln_al_SourceStopv(s ? static_cast<int>(s->size()) : 0, s); }
void AL::sourceRewindv(const IntArray* s) { slots().kiln_al_SourceRewindv(s ? static_cast<int>(s->size()) : 0, s); }
void AL::sourcePausev(const IntArray* s) { slots().kiln_al_SourcePausev(s ? static_cast<int>(s->size()) : 0, s); }

// --- AL: buffers
IntArray AL::genBuffers(int n) { return slots().kiln_al_GenBuffers(n); }
void AL::deleteBuffers(const IntArray* b) { slots().kiln_al_DeleteBuffers(b ? static_cast<int>(b->size()) : 0, b); }
bool AL::isBuffer(int b) { return slots().kiln_al_IsBuffer(b); }
void AL::bufferData(int buffer, int format, const std::shared_ptr<base::Bytes>& storage, std::size_t byte_offset,
                    std::size_t byte_length, int frequency) {
    // The native reads the six values by index, from 0 for the buffer to 5 for the frequency, so
    // their order here is part of the contract and the compiler cannot check it.
    slots().kiln_al_BufferData(
        base::Array{buffer, format, base::Dynamic(storage), byte_offset, byte_length, frequency});
}
// Only the view's window is uploaded: a view with byteOffset 44 and byteLength 1000 gives bytes 44
// to 1043 of its buffer.
void AL::bufferData(int buffer, int format, const api::buffers::ArrayBufferView& data, int frequency) {
    slots().kiln_al_BufferData(
        base::Array{buffer, format, base::Dynamic(data.buffer), data.byteOffset, data.byteLength, frequency});
}
void AL::bufferf(int b, int p, double v) { slots().kiln_al_Bufferf(b, p, v); }
void AL::buffer3f(int b, int p, double x, double y, double z) { slots().kiln_al_Buffer3f(b, p, x, y, z); }
void AL::bufferfv(int b, int p, const NumArray* v) { slots().kiln_al_Bufferfv(b, p, v); }
void AL::bufferi(int b, int p, int v) { slots().kiln_al_Bufferi(b, p, v); }
void AL::buffer3i(int b, int p, int x, int y, int z) { slots().kiln_al_Buffer3i(b, p, x, y, z); }
void AL::bufferiv(int b, int p, const IntArray* v) { slots().kiln_al_Bufferiv(b, p, v); }
double AL::getBufferf(int b, int p) { return slots().kiln_al_GetBufferf(b, p); }
NumArray AL::getBuffer3f(int b, int p) { return slots().kiln_al_GetBuffer3f(b, p); }
NumArray AL::getBufferfv(int b, int p, int count) { return slots().kiln_al_GetBufferfv(b, p, count); }
int AL::getBufferi(int b, int p) { return slots().kiln_al_GetBufferi(b, p); }
IntArray AL::getBuffer3i(int b, int p) { return slots().kiln_al_GetBuffer3i(b, p); }
IntArray AL::getBufferiv(int b, int p, int count) { return slots().kiln_al_GetBufferiv(b, p, count); }
int AL::genBuffer() { return slots().kiln_al_GenBuffer(); }
void AL::deleteBuffer(int b) { slots().kiln_al_DeleteBuffer(b); }

// --- AL: buffer queues
void AL::sourceQueueBuffers(int s, int n, const IntArray* b) { slots().kiln_al_SourceQueueBuffers(s, n, b); }
IntArray AL::sourceUnqueueBuffers(int s, int n) { return slots().kiln_al_SourceUnqueueBuffers(s, n); }
void AL::sourceQueueBuffer(int s, int buffer) {
    // The one-element array only has to live until the call returns, as OpenAL copies the names
    // into the source's queue.
    const IntArray one{buffer};
    slots().kiln_al_SourceQueueBuffers(s, 1, &one);
}
int AL::sourceUnqueueBuffer(int s) {
    IntArray names = slots().kiln_al_SourceUnqueueBuffers(s, 1);
    // 0 covers two cases: an empty answer, and a refused unqueue, where the native's zero-filled
    // array comes back with 0 in its one entry.
    return names.empty() ? 0 : names[0];
}

// --- ALC
OptHandle ALC::openDevice(const OptString& name) { return slots().kiln_al_alcOpenDevice(name); }
bool ALC::closeDevice(const OptHandle& d) { return slots().kiln_al_alcCloseDevice(d); }
OptHandle ALC::createContext(const OptHandle& d, const IntArray* attributes) {
    return slots().kiln_al_alcCreateContext(d, attributes);
}
bool ALC::makeContextCurrent(const OptHandle& c) { return slots().kiln_al_alcMakeContextCurrent(c); }
void ALC::processContext(const OptHandle& c) { slots().kiln_al_alcProcessContext(c); }
void ALC::suspendContext(const OptHandle& c) { slots().kiln_al_alcSuspendContext(c); }
void ALC::destroyContext(const OptHandle& c) { slots().kiln_al_alcDestroyContext(c); }
OptHandle ALC::getCurrentContext() { return slots().kiln_al_alcGetCurrentContext(); }
OptHandle ALC::getContextsDevice(const OptHandle& c) { return slots().kiln_al_alcGetContextsDevice(c); }
int ALC::getError(const OptHandle& d) { return slots().kiln_al_alcGetError(d); }
OptString ALC::getString(const OptHandle& d, int p) { return slots().kiln_al_alcGetString(d, p); }
// An empty optional means the device handle is unknown; otherwise the array has exactly size
// entries.
std::optional<IntArray> ALC::getIntegerv(const OptHandle& d, int p, int size) {
    return slots().kiln_al_alcGetIntegerv(d, p, size);
}

// ALC numbers its errors separately from AL, so a code from ALC::getError has to be explained here
// and not by AL::getErrorMeaning.
std::string ALC::getErrorMeaning(int code) {
    if (code == INVALID_DEVICE) return INVALID_DEVICE_MEANING;
    if (code == INVALID_CONTEXT) return INVALID_CONTEXT_MEANING;
    if (code == INVALID_ENUM) return INVALID_ENUM_MEANING;
    if (code == INVALID_VALUE) return INVALID_VALUE_MEANING;
    if (code == OUT_OF_MEMORY) return OUT_OF_MEMORY_MEANING;
    return "ALC.NO_ERROR: No Error";
}

}  // namespace kiln::modules::openal
