// The native functions of the OpenAL family. Each converts its arguments, makes
// one OpenAL call through the entry-point table and converts the answer back.
//
// Arrays are sized by their real length: a count or n beyond an array, or a
// negative one, is refused with an error instead of letting OpenAL read or
// write past the storage, and query temporaries are large enough for every
// value OpenAL can write for a parameter. Devices and contexts cross as
// entries of a validated handle table, never as addresses made from numbers.

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <type_traits>

#include "base/Bytes.h"
#include "base/Dynamic.h"
#include "kiln/audio/openal/native/ALEntryPoints.h"
#include "kiln/audio/openal/native/ALNatives.h"
#include "kiln/common/Log.h"
#include "kiln/common/Registry.h"

namespace kiln::native::al {
namespace {

ALEntryPoints& api() { return entry_points(); }

// The most values OpenAL 1.1 and its extensions write or read for one
// parameter of the vector functions (the listener's orientation takes 6).
constexpr std::size_t kMaxValues = 16;

// Smallest array a vector setter accepts for a parameter. Orientation is two triples, the "at" and
// the "up" vector, hence 6. A parameter not listed passes with a single value, and the zero
// padding in floats_for and ints_for covers one that reads more, up to 16.
std::size_t values_needed(int param) {
    switch (param) {
        case AL_POSITION:
        case AL_VELOCITY:
        case AL_DIRECTION: return 3;
        case AL_ORIENTATION: return 6;
        default: return 1;
    }
}

// The sign is tested before the cast because -1 as std::size_t would become an enormous count. fn
// only names the native in the message.
std::size_t checked_count(int count, const char* fn) {
    if (count < 0) throw std::invalid_argument(std::string(fn) + ": negative count " + std::to_string(count));
    return static_cast<std::size_t>(count);
}

// Checks the lower bound only, so surplus values pass. Three values for AL_ORIENTATION throw with
// "needs 6 values, got 3", while six for AL_POSITION are accepted and OpenAL reads the first
// three.
template <class T>
void require_values(const std::vector<T>& values, int param, const char* fn) {
    if (values.size() < values_needed(param))
        throw std::invalid_argument(std::string(fn) + ": parameter " + std::to_string(param) + " needs " +
                                    std::to_string(values_needed(param)) + " values, got " +
                                    std::to_string(values.size()));
}

// A zero-padded copy for OpenAL to read, so an extension parameter that reads
// more than we know of never reads past the caller's array.
std::vector<ALfloat> floats_for(const NumArray& values) {
    // 3 values become 16 floats with 13 trailing zeros, while 20 values stay 20, so no input is
    // dropped.
    std::vector<ALfloat> out(std::max(values.size(), kMaxValues), 0.0f);
    std::transform(values.begin(), values.end(), out.begin(), [](double v) { return static_cast<ALfloat>(v); });
    return out;
}
std::vector<ALint> ints_for(const IntArray& values) {
    std::vector<ALint> out(std::max(values.size(), kMaxValues), 0);
    std::copy(values.begin(), values.end(), out.begin());
    return out;
}

// Lends the array's own storage to OpenAL without a copy, so the pointer holds only while the
// array is alive and not resized. The array must not be null; callers test that first. A count
// below the array's size is allowed and uses the leading names.
const ALuint* names_of(int n, const IntArray* array, const char* fn) {
    std::size_t count = checked_count(n, fn);
    if (count > array->size())
        throw std::invalid_argument(std::string(fn) + ": " + std::to_string(count) + " names asked of an array of " +
                                    std::to_string(array->size()));
    // C++ lets signed and unsigned int alias the same memory, so the cast is legal. A name above
    // the int range is stored as a negative int and reads back here as the original unsigned
    // value.
    return reinterpret_cast<const ALuint*>(array->data());
}

// Converts the first count entries and ignores the rest of temp, which must hold at least count. A
// query for 3 values uses a temp of 16 and returns 3.
template <class Out, class Temp>
std::vector<Out> widen(const std::vector<Temp>& temp, std::size_t count) {
    std::vector<Out> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<Out>(temp[i]));
    return out;
}

OptString string_of(const ALchar* s) { return s ? OptString(std::string(s)) : std::nullopt; }
// The pointer belongs to s and is valid only as long as s is. An absent text becomes an empty C
// string, so the callee gets something it can read instead of null.
const char* chars_of(const OptString& s) { return s ? s->c_str() : ""; }

// Devices and contexts by handle.
template <class T>
class HandleTable {
public:
    // A pointer already in the table keeps its handle, so asking for the current context returns
    // the handle that creating it gave out. Without the scan one context could have two handles,
    // and removing one would leave the other pointing at a destroyed object. Null gives 0, which
    // handle_result turns into an empty optional.
    Handle add(T* p) {
        if (!p) return 0;
        for (auto& [h, q] : entries_)
            if (q == p) return h;
        // Numbers only go up and are not reused after remove, so a stale handle finds nothing
        // rather than a newer object.
        Handle h = next_++;
        entries_[h] = p;
        return h;
    }
    // Empty, 0, unknown and removed handles give null alike, and the natives then skip the OpenAL
    // call.
    T* get(const OptHandle& h) const {
        if (!h || *h == 0) return nullptr;
        auto it = entries_.find(*h);
        return it == entries_.end() ? nullptr : it->second;
    }
    void remove(const OptHandle& h) {
        if (h) entries_.erase(*h);
    }

private:
    std::map<Handle, T*> entries_;
    Handle next_ = 1;
};
// Devices and contexts have separate tables that both count from 1, so the first device and the
// first context are both handle 1. A handle therefore means nothing without its kind.
HandleTable<ALCdevice>& devices() {
    static HandleTable<ALCdevice> t;
    return t;
}
HandleTable<ALCcontext>& contexts() {
    static HandleTable<ALCcontext> t;
    return t;
}
OptHandle handle_result(Handle h) { return h ? OptHandle(h) : std::nullopt; }

// Queries of one source's or buffer's parameter, shared by both kinds: the
// entry point is chosen by its member of the table.
template <auto Fn>
double object_getf(int obj, int p) {
    // Starting at 0 gives a defined answer when OpenAL refuses the query, since it writes nothing
    // on an error. The other queries zero their temporaries for the same reason.
    ALfloat v = 0;
    (api().*Fn)(static_cast<ALuint>(obj), p, &v);
    return v;
}
template <auto Fn>
NumArray object_get3f(int obj, int p) {
    ALfloat a = 0, b = 0, c = 0;
    (api().*Fn)(static_cast<ALuint>(obj), p, &a, &b, &c);
    return {a, b, c};
}
// OpenAL is not told count; it writes as many values as the parameter has. AL_POSITION asked with
// count 1 still writes 3, which is why temp holds at least 16 and widen cuts the answer to n.
template <auto Fn>
NumArray object_getfv(int obj, int p, int count, const char* fn) {
    std::size_t n = checked_count(count, fn);
    std::vector<ALfloat> temp(std::max(n, kMaxValues), 0);
    (api().*Fn)(static_cast<ALuint>(obj), p, temp.data());
    return widen<double>(temp, n);
}
template <auto Fn>
int object_geti(int obj, int p) {
    ALint v = 0;
    (api().*Fn)(static_cast<ALuint>(obj), p, &v);
    return v;
}
template <auto Fn>
IntArray object_get3i(int obj, int p) {
    ALint a = 0, b = 0, c = 0;
    (api().*Fn)(static_cast<ALuint>(obj), p, &a, &b, &c);
    return {a, b, c};
}
template <auto Fn>
IntArray object_getiv(int obj, int p, int count, const char* fn) {
    std::size_t n = checked_count(count, fn);
    std::vector<ALint> temp(std::max(n, kMaxValues), 0);
    (api().*Fn)(static_cast<ALuint>(obj), p, temp.data());
    return widen<int>(temp, n);
}

// --- global state
void kiln_al_DopplerFactor(double v) { api().alDopplerFactor(static_cast<ALfloat>(v)); }
void kiln_al_DopplerVelocity(double v) { api().alDopplerVelocity(static_cast<ALfloat>(v)); }
void kiln_al_SpeedOfSound(double v) { api().alSpeedOfSound(static_cast<ALfloat>(v)); }
void kiln_al_DistanceModel(int m) { api().alDistanceModel(m); }
void kiln_al_Enable(int c) { api().alEnable(c); }
void kiln_al_Disable(int c) { api().alDisable(c); }
bool kiln_al_IsEnabled(int c) { return api().alIsEnabled(c) != 0; }
OptString kiln_al_GetString(int p) { return string_of(api().alGetString(p)); }
BoolArray kiln_al_GetBooleanv(int p, int count) {
    std::size_t n = checked_count(count, "kiln_al_GetBooleanv");
    // ALboolean is a character type, so this vector is a plain array whose data() OpenAL can fill;
    // std::vector<bool> has no such storage.
    std::vector<ALboolean> temp(std::max(n, kMaxValues), 0);
    api().alGetBooleanv(p, temp.data());
    BoolArray out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(temp[i] != 0);
    return out;
}
IntArray kiln_al_GetIntegerv(int p, int count) {
    std::size_t n = checked_count(count, "kiln_al_GetIntegerv");
    std::vector<ALint> temp(std::max(n, kMaxValues), 0);
    api().alGetIntegerv(p, temp.data());
    return widen<int>(temp, n);
}
NumArray kiln_al_GetFloatv(int p, int count) {
    std::size_t n = checked_count(count, "kiln_al_GetFloatv");
    std::vector<ALfloat> temp(std::max(n, kMaxValues), 0);
    api().alGetFloatv(p, temp.data());
    return widen<double>(temp, n);
}
NumArray kiln_al_GetDoublev(int p, int count) {
    std::size_t n = checked_count(count, "kiln_al_GetDoublev");
    std::vector<ALdouble> temp(std::max(n, kMaxValues), 0);
    api().alGetDoublev(p, temp.data());
    NumArray out;
    // Going through float drops the digits beyond float precision, so the double queries agree
    // with the float ones: 0.1 becomes 0.10000000149011612.
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<double>(static_cast<float>(temp[i])));
    return out;
}
bool kiln_al_GetBoolean(int p) { return api().alGetBoolean(p) != 0; }
int kiln_al_GetInteger(int p) { return api().alGetInteger(p); }
double kiln_al_GetFloat(int p) { return api().alGetFloat(p); }
double kiln_al_GetDouble(int p) { return static_cast<double>(static_cast<float>(api().alGetDouble(p))); }
int kiln_al_GetError() { return api().alGetError(); }
bool kiln_al_IsExtensionPresent(const OptString& name) { return api().alIsExtensionPresent(chars_of(name)) != 0; }
std::nullptr_t kiln_al_GetProcAddress(const OptString&) { return nullptr; }
int kiln_al_GetEnumValue(const OptString& name) { return api().alGetEnumValue(chars_of(name)); }

// --- listener
void kiln_al_Listenerf(int p, double v) { api().alListenerf(p, static_cast<ALfloat>(v)); }
void kiln_al_Listener3f(int p, double a, double b, double c) {
    api().alListener3f(p, static_cast<ALfloat>(a), static_cast<ALfloat>(b), static_cast<ALfloat>(c));
}
// Null means nothing to set and ends quietly, while a short array throws before OpenAL is called.
// The vector setters for sources and buffers behave the same way.
void kiln_al_Listenerfv(int p, const NumArray* v) {
    if (!v) return;
    require_values(*v, p, "kiln_al_Listenerfv");
    // The padded copy is a temporary that lives until the end of the full expression, so data()
    // stays valid for the whole call. Keeping only the pointer in a variable first would leave it
    // dangling.
    api().alListenerfv(p, floats_for(*v).data());
}
void kiln_al_Listeneri(int p, int v) { api().alListeneri(p, v); }
void kiln_al_Listener3i(int p, int a, int b, int c) { api().alListener3i(p, a, b, c); }
void kiln_al_Listeneriv(int p, const IntArray* v) {
    if (!v) return;
    require_values(*v, p, "kiln_al_Listeneriv");
    api().alListeneriv(p, ints_for(*v).data());
}
double kiln_al_GetListenerf(int p) {
    ALfloat v = 0;
    api().alGetListenerf(p, &v);
    return v;
}
NumArray kiln_al_GetListener3f(int p) {
    ALfloat a = 0, b = 0, c = 0;
    api().alGetListener3f(p, &a, &b, &c);
    return {a, b, c};
}
NumArray kiln_al_GetListenerfv(int p, int count) {
    std::size_t n = checked_count(count, "kiln_al_GetListenerfv");
    std::vector<ALfloat> temp(std::max(n, kMaxValues), 0);
    api().alGetListenerfv(p, temp.data());
    return widen<double>(temp, n);
}
int kiln_al_GetListeneri(int p) {
    ALint v = 0;
    api().alGetListeneri(p, &v);
    return v;
}
IntArray kiln_al_GetListener3i(int p) {
    ALint a = 0, b = 0, c = 0;
    api().alGetListener3i(p, &a, &b, &c);
    return {a, b, c};
}
IntArray kiln_al_GetListeneriv(int p, int count) {
    std::size_t n = checked_count(count, "kiln_al_GetListeneriv");
    std::vector<ALint> temp(std::max(n, kMaxValues), 0);
    api().alGetListeneriv(p, temp.data());
    return widen<int>(temp, n);
}

// --- sources
IntArray kiln_al_GenSources(int n) {
    // checked_count throws on a negative n before OpenAL is called. If OpenAL cannot create the
    // names, the zeros stay and the caller gets n zeros; the reason is left in the AL error.
    std::vector<ALuint> temp(checked_count(n, "kiln_al_GenSources"), 0);
    api().alGenSources(n, temp.data());
    return widen<int>(temp, temp.size());
}
void kiln_al_DeleteSources(int n, const IntArray* names) {
    if (!names) return;
    // names_of runs while the arguments are evaluated, so a bad count throws before any source is
    // deleted.
    api().alDeleteSources(n, names_of(n, names, "kiln_al_DeleteSources"));
}
bool kiln_al_IsSource(int s) { return api().alIsSource(static_cast<ALuint>(s)) != 0; }
void kiln_al_Sourcef(int s, int p, double v) { api().alSourcef(static_cast<ALuint>(s), p, static_cast<ALfloat>(v)); }
void kiln_al_Source3f(int s, int p, double a, double b, double c) {
    api().alSource3f(static_cast<ALuint>(s), p, static_cast<ALfloat>(a), static_cast<ALfloat>(b),
                     static_cast<ALfloat>(c));
}
void kiln_al_Sourcefv(int s, int p, const NumArray* v) {
    if (!v) return;
    require_values(*v, p, "kiln_al_Sourcefv");
    api().alSourcefv(static_cast<ALuint>(s), p, floats_for(*v).data());
}
void kiln_al_Sourcei(int s, int p, int v) { api().alSourcei(static_cast<ALuint>(s), p, v); }
void kiln_al_Source3i(int s, int p, int a, int b, int c) { api().alSource3i(static_cast<ALuint>(s), p, a, b, c); }
void kiln_al_Sourceiv(int s, int p, const IntArray* v) {
    if (!v) return;
    require_values(*v, p, "kiln_al_Sourceiv");
    api().alSourceiv(static_cast<ALuint>(s), p, ints_for(*v).data());
}
double kiln_al_GetSourcef(int s, int p) { return object_getf<&ALEntryPoints::alGetSourcef>(s, p); }
NumArray kiln_al_GetSource3f(int s, int p) { return object_get3f<&ALEntryPoints::alGetSource3f>(s, p); }
NumArray kiln_al_GetSourcefv(int s, int p, int count) {
    return object_getfv<&ALEntryPoints::alGetSourcefv>(s, p, count, "kiln_al_GetSourcefv");
}
int kiln_al_GetSourcei(int s, int p) { return object_geti<&ALEntryPoints::alGetSourcei>(s, p); }
IntArray kiln_al_GetSource3i(int s, int p) { return object_get3i<&ALEntryPoints::alGetSource3i>(s, p); }
IntArray kiln_al_GetSourceiv(int s, int p, int count) {
    return object_getiv<&ALEntryPoints::alGetSourceiv>(s, p, count, "kiln_al_GetSourceiv");
}
void kiln_al_SourcePlay(int s) { api().alSourcePlay(static_cast<ALuint>(s)); }
void kiln_al_SourceStop(int s) { api().alSourceStop(static_cast<ALuint>(s)); }
void kiln_al_SourceRewind(int s) { api().alSourceRewind(static_cast<ALuint>(s)); }
void kiln_al_SourcePause(int s) { api().alSourcePause(static_cast<ALuint>(s)); }
int kiln_al_GenSource() {
    ALuint s = 0;
    api().alGenSources(1, &s);
    return static_cast<int>(s);
}
void kiln_al_DeleteSource(int s) {
    ALuint name = static_cast<ALuint>(s);
    api().alDeleteSources(1, &name);
}
// Starting several sources in one call lets OpenAL begin them together, which separate
// alSourcePlay calls do not promise.
void kiln_al_SourcePlayv(int n, const IntArray* s) {
    if (s) api().alSourcePlayv(n, names_of(n, s, "kiln_al_SourcePlayv"));
}
void kiln_al_SourceStopv(int n, const IntArray* s) {
    if (s) api().alSourceStopv(n, names_of(n, s, "kiln_al_SourceStopv"));
}
void kiln_al_SourceRewindv(int n, const IntArray* s) {
    if (s) api().alSourceRewindv(n, names_of(n, s, "kiln_al_SourceRewindv"));
}
void kiln_al_SourcePausev(int n, const IntArray* s) {
    if (s) api().alSourcePausev(n, names_of(n, s, "kiln_al_SourcePausev"));
}

// --- buffers
IntArray kiln_al_GenBuffers(int n) {
    std::vector<ALuint> temp(checked_count(n, "kiln_al_GenBuffers"), 0);
    api().alGenBuffers(n, temp.data());
    return widen<int>(temp, temp.size());
}
void kiln_al_DeleteBuffers(int n, const IntArray* names) {
    if (!names) return;
    api().alDeleteBuffers(n, names_of(n, names, "kiln_al_DeleteBuffers"));
}
bool kiln_al_IsBuffer(int b) { return api().alIsBuffer(static_cast<ALuint>(b)) != 0; }

// (buffer, format, storage, byte offset, byte length, frequency). The storage
// is a byte array or a text; the range must lie inside it.
void kiln_al_BufferData(const base::Array& args) {
    if (args.size() != 6) throw std::invalid_argument("kiln_al_BufferData: expected 6 arguments");
    const std::int64_t offset = args[3].as_int();
    const std::int64_t length = args[4].as_int();
    const std::uint8_t* start = nullptr;
    std::size_t size = 0;
    if (args[2].is_string()) {
        start = reinterpret_cast<const std::uint8_t*>(args[2].as_string().data());
        size = args[2].as_string().size();
    } else if (auto bytes = args[2].as<base::Bytes>()) {
        start = bytes->data();
        size = bytes->length();
    } else {
        throw std::invalid_argument("kiln_al_BufferData: no sample data");
    }
    // The order of the tests matters. Once offset is known to be at most size, size - offset
    // cannot wrap, and length is compared with that remainder rather than added to offset, which
    // could overflow. With 100 bytes, offset 60 and length 50 fail because only 40 remain; offset
    // 100 with length 0 passes.
    if (offset < 0 || length < 0 || static_cast<std::uint64_t>(offset) > size ||
        static_cast<std::uint64_t>(length) > size - static_cast<std::uint64_t>(offset))
        throw std::out_of_range("kiln_al_BufferData: range " + std::to_string(offset) + "+" + std::to_string(length) +
                                " outside " + std::to_string(size) + " bytes");
    // OpenAL has copied the samples by the time it returns, so start is not needed afterwards. The
    // null test avoids arithmetic on a null pointer, which an empty storage may give.
    api().alBufferData(static_cast<ALuint>(args[0].as_int()), static_cast<ALenum>(args[1].as_int()),
                       start ? start + offset : nullptr, static_cast<ALsizei>(length),
                       static_cast<ALsizei>(args[5].as_int()));
}
void kiln_al_Bufferf(int b, int p, double v) { api().alBufferf(static_cast<ALuint>(b), p, static_cast<ALfloat>(v)); }
void kiln_al_Buffer3f(int b, int p, double x, double y, double z) {
    api().alBuffer3f(static_cast<ALuint>(b), p, static_cast<ALfloat>(x), static_cast<ALfloat>(y),
                     static_cast<ALfloat>(z));
}
void kiln_al_Bufferfv(int b, int p, const NumArray* v) {
    if (!v) return;
    require_values(*v, p, "kiln_al_Bufferfv");
    api().alBufferfv(static_cast<ALuint>(b), p, floats_for(*v).data());
}
void kiln_al_Bufferi(int b, int p, int v) { api().alBufferi(static_cast<ALuint>(b), p, v); }
void kiln_al_Buffer3i(int b, int p, int x, int y, int z) { api().alBuffer3i(static_cast<ALuint>(b), p, x, y, z); }
void kiln_al_Bufferiv(int b, int p, const IntArray* v) {
    if (!v) return;
    require_values(*v, p, "kiln_al_Bufferiv");
    api().alBufferiv(static_cast<ALuint>(b), p, ints_for(*v).data());
}
double kiln_al_GetBufferf(int b, int p) { return object_getf<&ALEntryPoints::alGetBufferf>(b, p); }
NumArray kiln_al_GetBuffer3f(int b, int p) { return object_get3f<&ALEntryPoints::alGetBuffer3f>(b, p); }
NumArray kiln_al_GetBufferfv(int b, int p, int count) {
    return object_getfv<&ALEntryPoints::alGetBufferfv>(b, p, count, "kiln_al_GetBufferfv");
}
int kiln_al_GetBufferi(int b, int p) { return object_geti<&ALEntryPoints::alGetBufferi>(b, p); }
IntArray kiln_al_GetBuffer3i(int b, int p) { return object_get3i<&ALEntryPoints::alGetBuffer3i>(b, p); }
IntArray kiln_al_GetBufferiv(int b, int p, int count) {
    return object_getiv<&ALEntryPoints::alGetBufferiv>(b, p, count, "kiln_al_GetBufferiv");
}
int kiln_al_GenBuffer() {
    // Stays 0 when generation fails; 0 is also the name OpenAL uses for "no buffer".
    ALuint b = 0;
    api().alGenBuffers(1, &b);
    return static_cast<int>(b);
}
void kiln_al_DeleteBuffer(int b) {
    ALuint name = static_cast<ALuint>(b);
    api().alDeleteBuffers(1, &name);
}

// --- buffer queues
void kiln_al_SourceQueueBuffers(int s, int n, const IntArray* buffers) {
    if (!buffers) return;
    api().alSourceQueueBuffers(static_cast<ALuint>(s), n, names_of(n, buffers, "kiln_al_SourceQueueBuffers"));
}
IntArray kiln_al_SourceUnqueueBuffers(int s, int n) {
    std::vector<ALuint> temp(checked_count(n, "kiln_al_SourceUnqueueBuffers"), 0);
    // OpenAL hands back processed buffers only, oldest first. If fewer than n are processed it
    // removes none and sets AL_INVALID_VALUE, and the caller gets n zeros, so BUFFERS_PROCESSED
    // should be read first.
    api().alSourceUnqueueBuffers(static_cast<ALuint>(s), n, temp.data());
    return widen<int>(temp, temp.size());
}

// --- context and device
OptHandle kiln_al_alcOpenDevice(const OptString& name) {
    // Null is what selects the default device, so an absent name is passed as null here and not
    // through chars_of.
    ALCdevice* d = api().alcOpenDevice(name ? name->c_str() : nullptr);
    if (!d) {
        kiln_log(1, "/ kiln_al / failed to create AL device. No audio possible :<");
        return std::nullopt;
    }
    return handle_result(devices().add(d));
}
bool kiln_al_alcCloseDevice(const OptHandle& h) {
    ALCdevice* d = devices().get(h);
    if (!d) return false;
    bool ok = api().alcCloseDevice(d) != 0;
    // A device that still has contexts or buffers is not closed. Its handle then stays in the
    // table, so the caller can delete them and close again.
    if (ok) devices().remove(h);
    return ok;
}
OptHandle kiln_al_alcCreateContext(const OptHandle& device, const IntArray* attributes) {
    ALCdevice* d = devices().get(device);
    if (!d) return std::nullopt;
    // OpenAL reads the list up to its terminating 0; make sure there is one.
    std::vector<ALCint> attrs;
    if (attributes) {
        attrs.assign(attributes->begin(), attributes->end());
        // {ALC_FREQUENCY, 48000} becomes {ALC_FREQUENCY, 48000, 0}. A list that already ends in 0
        // gets a second one, which is not read.
        attrs.push_back(0);
    }
    ALCcontext* c = api().alcCreateContext(d, attributes ? attrs.data() : nullptr);
    if (!c) {
        // Reading the code for the log also clears it on the device, so a later ALC::getError does
        // not see this failure.
        kiln_log(1, "/ kiln_al / failed to create AL context %d", api().alcGetError(d));
        return std::nullopt;
    }
    return handle_result(contexts().add(c));
}
bool kiln_al_alcMakeContextCurrent(const OptHandle& h) {
    // An empty handle asks for no current context and goes to OpenAL as null. A handle missing
    // from the table must not be mistaken for that request, so it returns false and leaves the
    // current context as it was.
    if (!h) return api().alcMakeContextCurrent(nullptr) != 0;
    ALCcontext* c = contexts().get(h);
    if (!c) return false;
    return api().alcMakeContextCurrent(c) != 0;
}
void kiln_al_alcProcessContext(const OptHandle& h) {
    if (ALCcontext* c = contexts().get(h)) api().alcProcessContext(c);
}
void kiln_al_alcSuspendContext(const OptHandle& h) {
    if (ALCcontext* c = contexts().get(h)) api().alcSuspendContext(c);
}
void kiln_al_alcDestroyContext(const OptHandle& h) {
    if (ALCcontext* c = contexts().get(h)) {
        api().alcDestroyContext(c);
        // Once removed, the handle finds nothing, so a second destroy with it is ignored instead
        // of reaching a freed context.
        contexts().remove(h);
    }
}
OptHandle kiln_al_alcGetCurrentContext() { return handle_result(contexts().add(api().alcGetCurrentContext())); }
OptHandle kiln_al_alcGetContextsDevice(const OptHandle& h) {
    ALCcontext* c = contexts().get(h);
    if (!c) return std::nullopt;
    return handle_result(devices().add(api().alcGetContextsDevice(c)));
}
int kiln_al_alcGetError(const OptHandle& h) {
    ALCdevice* d = devices().get(h);
    return d ? api().alcGetError(d) : 0;
}
OptString kiln_al_alcGetString(const OptHandle& h, int p) {
    ALCdevice* d = devices().get(h);
    if (!d) return std::nullopt;
    return string_of(api().alcGetString(d, p));
}
std::optional<IntArray> kiln_al_alcGetIntegerv(const OptHandle& h, int p, int size) {
    ALCdevice* d = devices().get(h);
    if (!d) return std::nullopt;
    std::size_t n = checked_count(size, "kiln_al_alcGetIntegerv");
    // At least one element keeps data() pointing at real storage when size is 0. Unlike
    // alGetIntegerv, this call is told the room it has, so the 16 spare values are not needed.
    std::vector<ALCint> temp(std::max<std::size_t>(n, 1), 0);
    api().alcGetIntegerv(d, p, static_cast<ALCsizei>(n), temp.data());
    return widen<int>(temp, n);
}

// #name gives the same text that AL.cpp looks up, and the static_cast to the listed signature
// makes a native whose parameters differ fail to compile. The comma belongs to the macro, so the
// hand-written entry follows the list with no separator of its own.
#define KILN_AL_REGISTER(name, ...) native(#name, static_cast<std::add_pointer_t<__VA_ARGS__>>(&name)),

// Built during static initialisation, with no call needed from this file. kiln_al_BufferData goes
// through native_mult because it takes one base::Array, the form AL.cpp looks up with arity -1.
const RegistrationTable al_table{
    KILN_AL_NATIVES(KILN_AL_REGISTER)
        native_mult("kiln_al_BufferData", static_cast<std::add_pointer_t<BufferDataSignature>>(&kiln_al_BufferData)),
};

}  // namespace
}  // namespace kiln::native::al

// Does no work itself. From a static library the linker takes only objects that something refers
// to; a call to this function from elsewhere pulls this one in, and al_table with it.
int kiln_al_module_init() { return 0; }
