/*
 * Declares the OpenAL surface that playback code calls: AL for sources, buffers, the listener and
 * global state, ALC for devices and contexts. A device is opened first, a context is created on it
 * and made current, and only then do the AL calls have something to act on. Names of sources and
 * buffers are plain ints, while devices and contexts are optional handles that the natives check.
 * AL calls that take an array pointer ignore null, and a negative count or too short an array
 * throws.
 */
#pragma once
// OpenAL 1.1 for the platform layer: every function of the AL interface and of
// the context interface as a static wrapper that forwards to one registered
// native function, looked up by name once, plus the constants and the texts
// of the error codes. The binding keeps no audio state and checks no OpenAL
// error; callers that care ask getError.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "base/Bytes.h"
#include "kiln/audio/openal/native/ALNatives.h"
#include "kiln/common/buffers/ArrayBufferView.h"

namespace kiln::modules::openal {

using native::al::BoolArray;
using native::al::Handle;
using native::al::IntArray;
using native::al::NumArray;
using native::al::OptHandle;
using native::al::OptString;

// Only static members, so no object is needed; the constants are int to fit the native signatures.
// Windows headers define TRUE, FALSE and NO_ERROR as macros, and including one before this header
// would rewrite those declarations.
class AL {
public:
    static constexpr int NONE = AL_NONE;
    static constexpr int FALSE = AL_FALSE;
    static constexpr int TRUE = AL_TRUE;
    static constexpr int SOURCE_RELATIVE = AL_SOURCE_RELATIVE;
    static constexpr int CONE_INNER_ANGLE = AL_CONE_INNER_ANGLE;
    static constexpr int CONE_OUTER_ANGLE = AL_CONE_OUTER_ANGLE;
    static constexpr int PITCH = AL_PITCH;
    // POSITION, DIRECTION and VELOCITY take 3 values and ORIENTATION takes 6; the vector setters
    // throw when given fewer.
    static constexpr int POSITION = AL_POSITION;
    static constexpr int DIRECTION = AL_DIRECTION;
    static constexpr int VELOCITY = AL_VELOCITY;
    static constexpr int LOOPING = AL_LOOPING;
    static constexpr int BUFFER = AL_BUFFER;
    static constexpr int GAIN = AL_GAIN;
    static constexpr int MIN_GAIN = AL_MIN_GAIN;
    static constexpr int MAX_GAIN = AL_MAX_GAIN;
    static constexpr int ORIENTATION = AL_ORIENTATION;
    // Queried with getSourcei; the answer is INITIAL, PLAYING, PAUSED or STOPPED. A streaming
    // source also becomes STOPPED when its queue runs dry, so code that refills it has to check
    // the state and play it again.
    static constexpr int SOURCE_STATE = AL_SOURCE_STATE;
    static constexpr int INITIAL = AL_INITIAL;
    static constexpr int PLAYING = AL_PLAYING;
    static constexpr int PAUSED = AL_PAUSED;
    static constexpr int STOPPED = AL_STOPPED;
    // Processed buffers are still counted as queued, and only they can be unqueued. With 4 queued
    // and 1 processed, asking for 1 succeeds and asking for 2 fails with INVALID_VALUE.
    static constexpr int BUFFERS_QUEUED = AL_BUFFERS_QUEUED;
    static constexpr int BUFFERS_PROCESSED = AL_BUFFERS_PROCESSED;
    static constexpr int REFERENCE_DISTANCE = AL_REFERENCE_DISTANCE;
    static constexpr int ROLLOFF_FACTOR = AL_ROLLOFF_FACTOR;
    static constexpr int CONE_OUTER_GAIN = AL_CONE_OUTER_GAIN;
    static constexpr int MAX_DISTANCE = AL_MAX_DISTANCE;
    static constexpr int SEC_OFFSET = AL_SEC_OFFSET;
    static constexpr int SAMPLE_OFFSET = AL_SAMPLE_OFFSET;
    static constexpr int BYTE_OFFSET = AL_BYTE_OFFSET;
    // Read-only: attaching a buffer makes a source STATIC, queueing one makes it STREAMING, and a
    // source with neither is UNDETERMINED. A static source refuses queueing until its BUFFER is
    // set to 0.
    static constexpr int SOURCE_TYPE = AL_SOURCE_TYPE;
    static constexpr int STATIC = AL_STATIC;
    static constexpr int STREAMING = AL_STREAMING;
    static constexpr int UNDETERMINED = AL_UNDETERMINED;
    // The format fixes the size of one frame: 1 byte for MONO8, 2 for MONO16 and STEREO8, 4 for
    // STEREO16. The byte length given to bufferData has to be a whole number of frames; 1000 bytes
    // of STEREO16 are 250 frames.
    static constexpr int FORMAT_MONO8 = AL_FORMAT_MONO8;
    static constexpr int FORMAT_MONO16 = AL_FORMAT_MONO16;
    static constexpr int FORMAT_STEREO8 = AL_FORMAT_STEREO8;
    static constexpr int FORMAT_STEREO16 = AL_FORMAT_STEREO16;
    static constexpr int FREQUENCY = AL_FREQUENCY;
    static constexpr int BITS = AL_BITS;
    static constexpr int CHANNELS = AL_CHANNELS;
    static constexpr int SIZE = AL_SIZE;
    static constexpr int NO_ERROR = AL_NO_ERROR;
    static constexpr int INVALID_NAME = AL_INVALID_NAME;
    static constexpr int INVALID_ENUM = AL_INVALID_ENUM;
    static constexpr int INVALID_VALUE = AL_INVALID_VALUE;
    static constexpr int INVALID_OPERATION = AL_INVALID_OPERATION;
    static constexpr int OUT_OF_MEMORY = AL_OUT_OF_MEMORY;
    static constexpr int VENDOR = AL_VENDOR;
    static constexpr int VERSION = AL_VERSION;
    static constexpr int RENDERER = AL_RENDERER;
    static constexpr int EXTENSIONS = AL_EXTENSIONS;
    static constexpr int DOPPLER_FACTOR = AL_DOPPLER_FACTOR;
    static constexpr int SPEED_OF_SOUND = AL_SPEED_OF_SOUND;
    static constexpr int DOPPLER_VELOCITY = AL_DOPPLER_VELOCITY;
    // Key for reading back the model that distanceModel sets; the six constants below, and NONE,
    // are its values.
    static constexpr int DISTANCE_MODEL = AL_DISTANCE_MODEL;
    static constexpr int INVERSE_DISTANCE = AL_INVERSE_DISTANCE;
    static constexpr int INVERSE_DISTANCE_CLAMPED = AL_INVERSE_DISTANCE_CLAMPED;
    static constexpr int LINEAR_DISTANCE = AL_LINEAR_DISTANCE;
    static constexpr int LINEAR_DISTANCE_CLAMPED = AL_LINEAR_DISTANCE_CLAMPED;
    static constexpr int EXPONENT_DISTANCE = AL_EXPONENT_DISTANCE;
    static constexpr int EXPONENT_DISTANCE_CLAMPED = AL_EXPONENT_DISTANCE_CLAMPED;

    // Inline lets the header define each text once for the whole program. These are std::string
    // objects built during static initialisation, so getErrorMeaning must not be called from the
    // constructor of a static object elsewhere.
    static inline const std::string INVALID_NAME_MEANING = "AL.INVALID_NAME: Invalid parameter name";
    static inline const std::string INVALID_ENUM_MEANING = "AL.INVALID_ENUM: Invalid enum value";
    static inline const std::string INVALID_VALUE_MEANING = "AL.INVALID_VALUE: Invalid parameter value";
    static inline const std::string INVALID_OPERATION_MEANING = "AL.INVALID_OPERATION: Illegal operation or call";
    static inline const std::string OUT_OF_MEMORY_MEANING = "AL.OUT_OF_MEMORY: OpenAL has run out of memory";

    // Global state.
    static void dopplerFactor(double value);
    static void dopplerVelocity(double value);
    static void speedOfSound(double value);
    static void distanceModel(int model);
    static void enable(int capability);
    static void disable(int capability);
    static bool isEnabled(int capability);
    static OptString getString(int param);
    // count is how many values are returned, not how many OpenAL writes for the parameter.
    static BoolArray getBooleanv(int param, int count = 1);
    static IntArray getIntegerv(int param, int count = 1);
    static NumArray getFloatv(int param, int count = 1);
    static NumArray getDoublev(int param, int count = 1);
    static bool getBoolean(int param);
    static int getInteger(int param);
    static double getFloat(int param);
    // The value is rounded to float precision on the way, so a stored 0.1 comes back as
    // 0.10000000149.
    static double getDouble(int param);
    // OpenAL keeps the first error until it is read, and reading clears it. To blame the right
    // call, read once before a sequence to drop old errors and again after it.
    static int getError();
    static bool isExtensionPresent(const OptString& name);
    static std::nullptr_t getProcAddress(const OptString& name);
    static int getEnumValue(const OptString& name);
    static std::string getErrorMeaning(int code);

    // Listener.
    static void listenerf(int param, double value);
    static void listener3f(int param, double a, double b, double c);
    static void listenerfv(int param, const NumArray* values);
    static void listeneri(int param, int value);
    static void listener3i(int param, int a, int b, int c);
    static void listeneriv(int param, const IntArray* values);
    static double getListenerf(int param);
    static NumArray getListener3f(int param);
    // The default count of 1 returns the first value alone, so POSITION needs a count of 3 and
    // ORIENTATION 6 to come back whole.
    static NumArray getListenerfv(int param, int count = 1);
    static int getListeneri(int param);
    static IntArray getListener3i(int param);
    static IntArray getListeneriv(int param, int count = 1);

    // Sources.
    static IntArray genSources(int n);
    static void deleteSources(const IntArray* sources);
    static bool isSource(int source);
    static void sourcef(int source, int param, double value);
    static void source3f(int source, int param, double a, double b, double c);
    static void sourcefv(int source, int param, const NumArray* values);
    static void sourcei(int source, int param, int value);
    static void source3i(int source, int param, int a, int b, int c);
    static void sourceiv(int source, int param, const IntArray* values);
    static double getSourcef(int source, int param);
    static NumArray getSource3f(int source, int param);
    static NumArray getSourcefv(int source, int param, int count = 1);
    static int getSourcei(int source, int param);
    static IntArray getSource3i(int source, int param);
    static IntArray getSourceiv(int source, int param, int count = 1);
    static void sourcePlay(int source);
    static void sourceStop(int source);
    static void sourceRewind(int source);
    static void sourcePause(int source);
    static int genSource();
    static void deleteSource(int source);
    static void sourcePlayv(const IntArray* sources);
    static void sourceStopv(const IntArray* sources);
    static void sourceRewindv(const IntArray* sources);
    static void sourcePausev(const IntArray* sources);

    // Buffers. The sample data is the byte range [offset, offset + length) of
    // its storage; a range outside the storage is refused.
    static IntArray genBuffers(int n);
    static void deleteBuffers(const IntArray* buffers);
    static bool isBuffer(int buffer);
    // Offset and length count bytes, not samples. OpenAL copies the data during the call, so the
    // storage may be changed or released afterwards.
    static void bufferData(int buffer, int format, const std::shared_ptr<base::Bytes>& storage, std::size_t byte_offset,
                           std::size_t byte_length, int frequency);
    // The view's own bytes: its buffer from its byte offset, for its byte length.
    static void bufferData(int buffer, int format, const api::buffers::ArrayBufferView& data, int frequency);
    static void bufferf(int buffer, int param, double value);
    static void buffer3f(int buffer, int param, double a, double b, double c);
    static void bufferfv(int buffer, int param, const NumArray* values);
    static void bufferi(int buffer, int param, int value);
    static void buffer3i(int buffer, int param, int a, int b, int c);
    static void bufferiv(int buffer, int param, const IntArray* values);
    static double getBufferf(int buffer, int param);
    static NumArray getBuffer3f(int buffer, int param);
    static NumArray getBufferfv(int buffer, int param, int count = 1);
    static int getBufferi(int buffer, int param);
    static IntArray getBuffer3i(int buffer, int param);
    static IntArray getBufferiv(int buffer, int param, int count = 1);
    static int genBuffer();
    // A buffer still attached to or queued on a source cannot be deleted: OpenAL sets
    // INVALID_OPERATION and keeps it. Unqueue it or set the source's BUFFER to 0 first.
    static void deleteBuffer(int buffer);

    // Buffer queues.
    static void sourceQueueBuffers(int source, int n, const IntArray* buffers);
    static IntArray sourceUnqueueBuffers(int source, int n);
    static void sourceQueueBuffer(int source, int buffer);
    // The unqueued buffer's name, or 0 when none came back.
    static int sourceUnqueueBuffer(int source);
};

// ALC's error numbers overlap AL's with other meanings: 0xA002 is INVALID_ENUM in AL but
// INVALID_CONTEXT in ALC. Compare and explain a code with the class it came from. ALC errors are
// also kept per device, which is why getError takes one.
class ALC {
public:
    static constexpr int FALSE = ALC_FALSE;
    static constexpr int TRUE = ALC_TRUE;
    static constexpr int FREQUENCY = ALC_FREQUENCY;
    static constexpr int REFRESH = ALC_REFRESH;
    static constexpr int SYNC = ALC_SYNC;
    static constexpr int MONO_SOURCES = ALC_MONO_SOURCES;
    static constexpr int STEREO_SOURCES = ALC_STEREO_SOURCES;
    static constexpr int NO_ERROR = ALC_NO_ERROR;
    static constexpr int INVALID_DEVICE = ALC_INVALID_DEVICE;
    static constexpr int INVALID_CONTEXT = ALC_INVALID_CONTEXT;
    static constexpr int INVALID_ENUM = ALC_INVALID_ENUM;
    static constexpr int INVALID_VALUE = ALC_INVALID_VALUE;
    static constexpr int OUT_OF_MEMORY = ALC_OUT_OF_MEMORY;
    // Ask for ATTRIBUTES_SIZE with size 1 first, then pass the number it gives as the size for
    // ALL_ATTRIBUTES.
    static constexpr int ATTRIBUTES_SIZE = ALC_ATTRIBUTES_SIZE;
    static constexpr int ALL_ATTRIBUTES = ALC_ALL_ATTRIBUTES;
    static constexpr int DEFAULT_DEVICE_SPECIFIER = ALC_DEFAULT_DEVICE_SPECIFIER;
    static constexpr int DEVICE_SPECIFIER = ALC_DEVICE_SPECIFIER;
    static constexpr int EXTENSIONS = ALC_EXTENSIONS;
    // This constant and the two below are literals rather than ALC_ macros, so they do not depend
    // on what alc.h defines.
    static constexpr int ENUMERATE_ALL_EXT = 1;
    static constexpr int DEFAULT_ALL_DEVICES_SPECIFIER = 4114;
    static constexpr int ALL_DEVICES_SPECIFIER = 4115;

    static inline const std::string INVALID_DEVICE_MEANING = "ALC.INVALID_DEVICE: Invalid device (or no device?)";
    static inline const std::string INVALID_CONTEXT_MEANING = "ALC.INVALID_CONTEXT: Invalid context (or no context?)";
    static inline const std::string INVALID_ENUM_MEANING = "ALC.INVALID_ENUM: Invalid enum value";
    static inline const std::string INVALID_VALUE_MEANING = "ALC.INVALID_VALUE: Invalid param value";
    static inline const std::string OUT_OF_MEMORY_MEANING = "ALC.OUT_OF_MEMORY: OpenAL has run out of memory";

    // Null asks for the default device.
    static OptHandle openDevice(const OptString& name);
    // False for an unknown handle, and also when OpenAL refuses because the device still has
    // contexts or buffers. In the second case the handle stays valid for another attempt.
    static bool closeDevice(const OptHandle& device);
    // A non-null attribute list is handed on with its terminating 0 added.
    static OptHandle createContext(const OptHandle& device, const IntArray* attributes);
    // Null makes no context current; a handle that is no handle makes no call.
    static bool makeContextCurrent(const OptHandle& context);
    static void processContext(const OptHandle& context);
    static void suspendContext(const OptHandle& context);
    static void destroyContext(const OptHandle& context);
    static OptHandle getCurrentContext();
    static OptHandle getContextsDevice(const OptHandle& context);
    static int getError(const OptHandle& device);
    // Needs a known device: with an empty or unknown handle the answer is empty and OpenAL is not
    // asked.
    static OptString getString(const OptHandle& device, int param);
    static std::optional<IntArray> getIntegerv(const OptHandle& device, int param, int size);
    static std::string getErrorMeaning(int code);
};

}  // namespace kiln::modules::openal
