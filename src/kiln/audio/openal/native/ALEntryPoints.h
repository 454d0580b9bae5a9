#pragma once
// The OpenAL entry points the native audio functions call, as one table of
// function pointers. It points at OpenAL Soft; a test can swap in recording
// fakes and assert the exact calls without an audio device.

#include <AL/al.h>
#include <AL/alc.h>

// One entry a line: a run of X(...) on one line is laid out as one long expression.
#define KILN_AL_ENTRY_POINTS(X) \
    X(alDopplerFactor);         \
    X(alDopplerVelocity);       \
    X(alSpeedOfSound);          \
    X(alDistanceModel);         \
    X(alEnable);                \
    X(alDisable);               \
    X(alIsEnabled);             \
    X(alGetString);             \
    X(alGetBooleanv);           \
    X(alGetIntegerv);           \
    X(alGetFloatv);             \
    X(alGetDoublev);            \
    X(alGetBoolean);            \
    X(alGetInteger);            \
    X(alGetFloat);              \
    X(alGetDouble);             \
    X(alGetError);              \
    X(alIsExtensionPresent);    \
    X(alGetEnumValue);          \
    X(alListenerf);             \
    X(alListener3f);            \
    X(alListenerfv);            \
    X(alListeneri);             \
    X(alListener3i);            \
    X(alListeneriv);            \
    X(alGetListenerf);          \
    X(alGetListener3f);         \
    X(alGetListenerfv);         \
    X(alGetListeneri);          \
    X(alGetListener3i);         \
    X(alGetListeneriv);         \
    X(alGenSources);            \
    X(alDeleteSources);         \
    X(alIsSource);              \
    X(alSourcef);               \
    X(alSource3f);              \
    X(alSourcefv);              \
    X(alSourcei);               \
    X(alSource3i);              \
    X(alSourceiv);              \
    X(alGetSourcef);            \
    X(alGetSource3f);           \
    X(alGetSourcefv);           \
    X(alGetSourcei);            \
    X(alGetSource3i);           \
    X(alGetSourceiv);           \
    X(alSourcePlay);            \
    X(alSourceStop);            \
    X(alSourceRewind);          \
    X(alSourcePause);           \
    X(alSourcePlayv);           \
    X(alSourceStopv);           \
    X(alSourceRewindv);         \
    X(alSourcePausev);          \
    X(alGenBuffers);            \
    X(alDeleteBuffers);         \
    X(alIsBuffer);              \
    X(alBufferData);            \
    X(alBufferf);               \
    X(alBuffer3f);              \
    X(alBufferfv);              \
    X(alBufferi);               \
    X(alBuffer3i);              \
    X(alBufferiv);              \
    X(alGetBufferf);            \
    X(alGetBuffer3f);           \
    X(alGetBufferfv);           \
    X(alGetBufferi);            \
    X(alGetBuffer3i);           \
    X(alGetBufferiv);           \
    X(alSourceQueueBuffers);    \
    X(alSourceUnqueueBuffers);  \
    X(alcOpenDevice);           \
    X(alcCloseDevice);          \
    X(alcCreateContext);        \
    X(alcMakeContextCurrent);   \
    X(alcProcessContext);       \
    X(alcSuspendContext);       \
    X(alcDestroyContext);       \
    X(alcGetCurrentContext);    \
    X(alcGetContextsDevice);    \
    X(alcGetError);             \
    X(alcGetString);            \
    X(alcGetIntegerv);

namespace kiln::native::al {

struct ALEntryPoints {
#define KILN_AL_SLOT(f) decltype(&::f) f = &::f
    KILN_AL_ENTRY_POINTS(KILN_AL_SLOT)
#undef KILN_AL_SLOT
};

// The table in use. Tests assign to it and restore it with a default-made one.
ALEntryPoints& entry_points();

}  // namespace kiln::native::al
