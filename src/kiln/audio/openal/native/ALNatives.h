/*
 * Defines the value types that cross the audio boundary and a macro list that can be expanded into
 * declarations, registrations or calls. The caller passes a macro as X, which receives a name and
 * a function type per entry; the list puts nothing between entries, so X must supply its own
 * semicolons or commas. Numbers travel as int and double, results come back by value, and numeric
 * array arguments are pointers, so that null stays distinct from an empty array. Arity then turns
 * a signature from the list into the N of its registered name.
 */
#pragma once
// The native functions of the OpenAL family: what crosses between the wrappers
// (kiln::modules::openal::AL and ALC) and the native side, and the one list of
// names and signatures that both sides are built from.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"

namespace kiln::native::al {

using IntArray = std::vector<int>;
using NumArray = std::vector<double>;
using BoolArray = std::vector<bool>;
using OptString = std::optional<std::string>;
// A device or context: an entry of the native side's handle table, never an
// address. 0 is no handle; an absent optional is null.
using Handle = std::int64_t;
using OptHandle = std::optional<Handle>;

// name, signature. Registered as name__N with N the signature's arity.
#define KILN_AL_NATIVES(X)                                                    \
    X(kiln_al_DopplerFactor, void(double))                                    \
    X(kiln_al_DopplerVelocity, void(double))                                  \
    X(kiln_al_SpeedOfSound, void(double))                                     \
    X(kiln_al_DistanceModel, void(int))                                       \
    X(kiln_al_Enable, void(int))                                              \
    X(kiln_al_Disable, void(int))                                             \
    X(kiln_al_IsEnabled, bool(int))                                           \
    X(kiln_al_GetString, OptString(int))                                      \
    X(kiln_al_GetBooleanv, BoolArray(int, int))                               \
    X(kiln_al_GetIntegerv, IntArray(int, int))                                \
    X(kiln_al_GetFloatv, NumArray(int, int))                                  \
    X(kiln_al_GetDoublev, NumArray(int, int))                                 \
    X(kiln_al_GetBoolean, bool(int))                                          \
    X(kiln_al_GetInteger, int(int))                                           \
    X(kiln_al_GetFloat, double(int))                                          \
    X(kiln_al_GetDouble, double(int))                                         \
    X(kiln_al_GetError, int())                                                \
    X(kiln_al_IsExtensionPresent, bool(const OptString&))                     \
    X(kiln_al_GetProcAddress, std::nullptr_t(const OptString&))               \
    X(kiln_al_GetEnumValue, int(const OptString&))                            \
    X(kiln_al_Listenerf, void(int, double))                                   \
    X(kiln_al_Listener3f, void(int, double, double, double))                  \
    X(kiln_al_Listenerfv, void(int, const NumArray*))                         \
    X(kiln_al_Listeneri, void(int, int))                                      \
    X(kiln_al_Listener3i, void(int, int, int, int))                           \
    X(kiln_al_Listeneriv, void(int, const IntArray*))                         \
    X(kiln_al_GetListenerf, double(int))                                      \
    X(kiln_al_GetListener3f, NumArray(int))                                   \
    X(kiln_al_GetListenerfv, NumArray(int, int))                              \
    X(kiln_al_GetListeneri, int(int))                                         \
    X(kiln_al_GetListener3i, IntArray(int))                                   \
    X(kiln_al_GetListeneriv, IntArray(int, int))                              \
    X(kiln_al_GenSources, IntArray(int))                                      \
    X(kiln_al_DeleteSources, void(int, const IntArray*))                      \
    X(kiln_al_IsSource, bool(int))                                            \
    X(kiln_al_Sourcef, void(int, int, double))                                \
    X(kiln_al_Source3f, void(int, int, double, double, double))               \
    X(kiln_al_Sourcefv, void(int, int, const NumArray*))                      \
    X(kiln_al_Sourcei, void(int, int, int))                                   \
    X(kiln_al_Source3i, void(int, int, int, int, int))                        \
    X(kiln_al_Sourceiv, void(int, int, const IntArray*))                      \
    X(kiln_al_GetSourcef, double(int, int))                                   \
    X(kiln_al_GetSource3f, NumArray(int, int))                                \
    X(kiln_al_GetSourcefv, NumArray(int, int, int))                           \
    X(kiln_al_GetSourcei, int(int, int))                                      \
    X(kiln_al_GetSource3i, IntArray(int, int))                                \
    X(kiln_al_GetSourceiv, IntArray(int, int, int))                           \
    X(kiln_al_SourcePlay, void(int))                                          \
    X(kiln_al_SourceStop, void(int))                                          \
    X(kiln_al_SourceRewind, void(int))                                        \
    X(kiln_al_SourcePause, void(int))                                         \
    X(kiln_al_GenSource, int())                                               \
    X(kiln_al_DeleteSource, void(int))                                        \
    X(kiln_al_SourcePlayv, void(int, const IntArray*))                        \
    X(kiln_al_SourceStopv, void(int, const IntArray*))                        \
    X(kiln_al_SourceRewindv, void(int, const IntArray*))                      \
    X(kiln_al_SourcePausev, void(int, const IntArray*))                       \
    X(kiln_al_GenBuffers, IntArray(int))                                      \
    X(kiln_al_DeleteBuffers, void(int, const IntArray*))                      \
    X(kiln_al_IsBuffer, bool(int))                                            \
    X(kiln_al_Bufferf, void(int, int, double))                                \
    X(kiln_al_Buffer3f, void(int, int, double, double, double))               \
    X(kiln_al_Bufferfv, void(int, int, const NumArray*))                      \
    X(kiln_al_Bufferi, void(int, int, int))                                   \
    X(kiln_al_Buffer3i, void(int, int, int, int, int))                        \
    X(kiln_al_Bufferiv, void(int, int, const IntArray*))                      \
    X(kiln_al_GetBufferf, double(int, int))                                   \
    X(kiln_al_GetBuffer3f, NumArray(int, int))                                \
    X(kiln_al_GetBufferfv, NumArray(int, int, int))                           \
    X(kiln_al_GetBufferi, int(int, int))                                      \
    X(kiln_al_GetBuffer3i, IntArray(int, int))                                \
    X(kiln_al_GetBufferiv, IntArray(int, int, int))                           \
    X(kiln_al_GenBuffer, int())                                               \
    X(kiln_al_DeleteBuffer, void(int))                                        \
    X(kiln_al_SourceQueueBuffers, void(int, int, const IntArray*))            \
    X(kiln_al_SourceUnqueueBuffers, IntArray(int, int))                       \
    X(kiln_al_alcOpenDevice, OptHandle(const OptString&))                     \
    X(kiln_al_alcCloseDevice, bool(const OptHandle&))                         \
    X(kiln_al_alcCreateContext, OptHandle(const OptHandle&, const IntArray*)) \
    X(kiln_al_alcMakeContextCurrent, bool(const OptHandle&))                  \
    X(kiln_al_alcProcessContext, void(const OptHandle&))                      \
    X(kiln_al_alcSuspendContext, void(const OptHandle&))                      \
    X(kiln_al_alcDestroyContext, void(const OptHandle&))                      \
    X(kiln_al_alcGetCurrentContext, OptHandle())                              \
    X(kiln_al_alcGetContextsDevice, OptHandle(const OptHandle&))              \
    X(kiln_al_alcGetError, int(const OptHandle&))                             \
    X(kiln_al_alcGetString, OptString(const OptHandle&, int))                 \
    X(kiln_al_alcGetIntegerv, std::optional<IntArray>(const OptHandle&, int, int))

// The one function of more than five arguments: (buffer, format, storage, byte
// offset, byte length, frequency) as one list, registered as name__MULT.
using BufferDataSignature = void(const base::Array&);

// Counts the parameters of a function type at compile time. This general form has no definition,
// so asking for the arity of anything but a plain function type, such as int or a function
// pointer, stops the build instead of yielding a wrong number. A type taken with decltype(&f)
// therefore needs its pointer removed first. The entries in the list above are bare types like
// void(int, double) and fit as they stand. Signatures with a trailing const, noexcept or C-style
// ellipsis do not match the one specialisation either and would need their own.
template <class Sig>
struct Arity;
// Takes a function type apart into its result R and its parameter types A. R is matched but not
// counted: kiln_al_GetListener3f, NumArray(int), gives 1 although it returns an array, while
// kiln_al_Listener3f, void(int, double, double, double), gives 4. An array counts as one parameter
// however many items it holds, so kiln_al_Sourceiv, void(int, int, const IntArray*), gives 3.
// Adding or removing a parameter in KILN_AL_NATIVES thus also changes the number in the registered
// name, and whatever looks the function up by that full name has to follow.
template <class R, class... A>
struct Arity<R(A...)> {
    // sizeof... counts the types in A, not their bytes. An empty pack gives 0, as for
    // kiln_al_GetError, int(); the longest lists, such as that of kiln_al_Source3i, give 5.
    // BufferDataSignature gives 1, because its six values travel inside a single base::Array, so
    // its arity says nothing about how many items that array must hold. The count is a std::size_t
    // converted to int in a constant expression, which makes value usable in static_assert, in
    // template arguments and wherever else a compile-time number is needed.
    static constexpr int value = sizeof...(A);
};

}  // namespace kiln::native::al

// The native audio module's start-up hook, called once by the native link-up
// after the graphics module's; it has nothing to do.
int kiln_al_module_init();
