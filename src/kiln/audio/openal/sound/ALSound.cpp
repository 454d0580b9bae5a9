/*
 * Plays sounds through OpenAL sources in two ways. A whole sound uploads its samples into one
 * buffer and attaches it to a source; a stream cycles a set of buffers through the source's queue,
 * refilling them from the owner once they have been played. Both depend on internal_update being
 * called repeatedly while a sound plays: it notices the end of playback and tells the owner
 * through onended, and for streams it also keeps the queue fed. A source of 0 means there is
 * nothing to play on, and the playback calls then leave OpenAL alone.
 */
#include "kiln/audio/openal/sound/ALSound.h"

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "kiln/audio/Audio.h"
#include "kiln/audio/openal/AL.h"
#include "kiln/audio/openal/Audio.h"
#include "kiln/audio/openal/sound/Sound.h"
#include "kiln/common/Error.h"

namespace kiln::modules::openal::sound {

// -- whole sounds -----------------------------------------------------------

void ALSound::update_info(const AudioInfoPtr& info) {
    source = AL::genSource();
    ALHelper::default_source_setup(source);
    buffer = AL::genBuffer();
    format = ALHelper::determine_format(*info);
    ALHelper::check("source set-up");
    const api::buffers::ArrayBufferViewPtr& samples = info->data.samples;
    if (!samples || samples->byteLength == 0 || !samples->buffer) return;  // silent: nothing to play
    // The samples' own bytes, whatever their count: 8-bit data may be odd-sized.
    AL::bufferData(buffer, format, *samples, info->data.rate);
    ALHelper::check("bufferData");
    // The buffer is filled before it is attached, since OpenAL refuses new data for a buffer that
    // a source is using.
    AL::sourcei(source, AL::BUFFER, buffer);
    ALHelper::check("attaching the buffer");
}

void ALSound::play() {
    if (!source) return;
    AL::sourcePlay(source);
    ALHelper::check("sourcePlay");
}

void ALSound::loop() { play(); }

void ALSound::pause() {
    if (!source) return;
    AL::sourcePause(source);
    ALHelper::check("sourcePause");
}

void ALSound::stop() {
    if (!source) return;
    AL::sourceStop(source);
    ALHelper::check("sourceStop");
}

void ALSound::destroy() {
    // OpenAL will not delete a buffer that is still attached to a source, so the source goes
    // first.
    if (source) AL::deleteSource(source);
    if (buffer != -1) AL::deleteBuffer(buffer);
    ALHelper::check("deleting the source");
    source = 0;
    buffer = -1;
}

void ALSound::internal_update() {
    if (!source || !owner->get_playing()) return;
    const int state = AL::getSourcei(source, AL::SOURCE_STATE);
    ALHelper::check("reading the source state");
    if (state == AL::STOPPED) owner->onended();
}

int ALSound::get_position_bytes() const {
    if (!source) return 0;
    // SAMPLE_OFFSET counts sample frames, not bytes: one second into 44100 Hz stereo gives 44100.
    const double frames = AL::getSourcef(source, AL::SAMPLE_OFFSET);
    ALHelper::check("reading the offset");
    return static_cast<int>(base::to_int(frames));
}

double ALSound::get_position() const {
    if (!source) return 0;
    const double seconds = AL::getSourcef(source, AL::SEC_OFFSET);
    ALHelper::check("reading the offset");
    return seconds;
}

double ALSound::set_pan(double pan) {
    if (source) {
        // Moves the source along a half circle of radius 1, so panning does not change its
        // distance from a listener at the origin: pan -1 gives x -1, z 0; pan 0 gives x 0, z 1;
        // pan 1 gives x 1, z 0. OpenAL places only mono buffers in space.
        AL::source3f(source, AL::POSITION, std::cos((pan - 1) * half_pi), 0, std::sin((pan + 1) * half_pi));
        ALHelper::check("setting the pan");
    }
    return pan;
}

double ALSound::set_pitch(double pitch) {
    if (source) {
        AL::sourcef(source, AL::PITCH, pitch);
        ALHelper::check("setting the pitch");
    }
    return pitch;
}

double ALSound::set_volume(double volume) {
    if (source) {
        AL::sourcef(source, AL::GAIN, volume);
        ALHelper::check("setting the volume");
    }
    return volume;
}

bool ALSound::set_looping(bool looping) {
    if (source) {
        AL::sourcei(source, AL::LOOPING, looping ? AL::TRUE : AL::FALSE);
        ALHelper::check("setting looping");
    }
    return looping;
}

int ALSound::set_position_bytes(int frames) {
    if (source) {
        AL::sourcef(source, AL::SAMPLE_OFFSET, static_cast<double>(frames));
        ALHelper::check("setting the offset");
    }
    return frames;
}

double ALSound::set_position(double seconds) {
    if (source) {
        AL::sourcef(source, AL::SEC_OFFSET, seconds);
        ALHelper::check("setting the offset");
    }
    return seconds;
}

// -- streams ------------------------------------------------------------------

namespace {

// Bytes of one sample frame, so that seeks never land inside a frame.
int frame_bytes(const core::native::assets::AudioInfo& info) {
    // Widths other than 16 bits count as one byte. 16-bit stereo gives 2 * 2 = 4, and a channel
    // count of 0 is taken as 1.
    const int width = info.data.bits_per_sample == 16 ? 2 : 1;
    return std::max(1, width * std::max(1, info.data.channels));
}

}  // namespace

void ALStream::update_info(const AudioInfoPtr& info) {
    source = AL::genSource();
    ALHelper::default_source_setup(source);
    buffers = AL::genBuffers(std::max(0, owner->stream_buffer_count));
    format = ALHelper::determine_format(*info);
    ALHelper::check("stream set-up");
    init_queue();
}

// Reads the next portion from the owner and uploads it if it has bytes. Otherwise target keeps its
// old contents, so callers check the returned portion before queueing the buffer.
std::optional<AudioPortion> ALStream::fill_buffer(int target) {
    std::optional<AudioPortion> portion = owner->stream_data_get(-1, owner->stream_buffer_length);
    if (portion && portion->bytes && portion->bytes->byteLength > 0 && portion->bytes->buffer) {
        const int rate = owner->get_info() ? owner->get_info()->data.rate : 0;
        AL::bufferData(target, format, *portion->bytes, rate);
        ALHelper::check("bufferData");
    }
    return portion;
}

void ALStream::init_queue(std::int64_t start) {
    if (start != -1) owner->stream_data_seek(start);
    for (int b : buffers) {
        const std::optional<AudioPortion> portion = fill_buffer(b);
        // Only fresh data is queued: a buffer the read left empty would replay
        // what it held before.
        if (portion && portion->bytes && portion->bytes->byteLength > 0) {
            AL::sourceQueueBuffer(source, b);
            ALHelper::check("sourceQueueBuffer");
        }
    }
    buffers_left = static_cast<int>(buffers.size());
}

void ALStream::flush_queue() {
    const int state = AL::getSourcei(source, AL::SOURCE_STATE);
    if (state == AL::STOPPED || state == AL::INITIAL) {
        // A source that has never played counts none of its buffers as
        // processed; detaching the queue takes them all back either way.
        AL::sourcei(source, AL::BUFFER, 0);
    } else {
        // OpenAL rejects detaching while a source plays or is paused, so only the finished buffers
        // come off here.
        const int processed = AL::getSourcei(source, AL::BUFFERS_PROCESSED);
        for (int i = 0; i < processed; ++i) AL::sourceUnqueueBuffer(source);
    }
    ALHelper::check("flushing the queue");
}

bool ALStream::update_stream() {
    // Whatever an earlier call left pending belongs to that call, not to this refill.
    ALHelper::check("an earlier call");
    const int processed = AL::getSourcei(source, AL::BUFFERS_PROCESSED);
    system::audio::Audio& sys = *owner->system;
    bool busy = true;
    const int rounds = std::min(processed, static_cast<int>(buffers.size()));
    for (int i = 0; i < rounds; ++i) {
        const int b = AL::sourceUnqueueBuffer(source);
        const int e = AL::getError();
        if (e != AL::NO_ERROR) throw types::Error::error("sourceUnqueueBuffer failed with " + AL::getErrorMeaning(e));
        // The size has to be read before fill_buffer replaces the contents.
        const int size = AL::getBufferi(b, AL::SIZE);
        ALHelper::check("reading the buffer size");
        const double played = sys.bytes_to_seconds(owner->get_info().get(), size);
        if (std::isfinite(played)) current_time += played;

        const std::optional<AudioPortion> portion = fill_buffer(b);
        if (owner->get_looping() && owner->get_position() >= owner->get_duration()) {
            current_time = 0;
            owner->emit("end");
        }
        if (portion && portion->complete) {
            if (owner->get_looping()) {
                // The seek only affects the next read; this last portion is still queued below.
                owner->stream_data_seek(0);
            } else {
                // Counts down the refills after the data has run out, so that buffers still queued
                // are heard. With 3 buffers, buffers_left goes 3, 2, 1, 0 over three complete
                // portions, and the fourth finds 0 and clears busy.
                const int left = buffers_left;
                buffers_left = left - 1;
                if (left <= 0) {
                    busy = false;
                    continue;
                }
            }
        }
        if (portion && portion->bytes && portion->bytes->byteLength > 0) {
            AL::sourceQueueBuffer(source, b);
            ALHelper::check("sourceQueueBuffer");
        }
    }
    const int state = AL::getSourcei(source, AL::SOURCE_STATE);
    ALHelper::check("reading the source state");
    // A queue that has run dry leaves the source STOPPED, which ends the stream just as the
    // countdown does.
    return state == AL::PLAYING && busy;
}

void ALStream::internal_update() {
    if (!source || !owner->get_playing()) return;
    if (!update_stream()) {
        // Rewinding comes first, so that a sound started again from onended is not stopped right
        // afterwards.
        stop();
        owner->onended();
    }
}

// A paused source keeps its queue: it resumes where it stood.
void ALStream::pause() { ALSound::pause(); }

void ALStream::internal_pause() { ALSound::pause(); }

void ALStream::internal_play() {
    if (source && owner->get_playing()) ALSound::play();
}

// Stopped stays stopped: the stream is rewound to the start with a full
// queue, and only a later play or loop starts it.
void ALStream::stop() {
    if (!source) return;
    reposition(0, false);
    owner->position = 0;
}

void ALStream::destroy() {
    // Deleting the source releases its queued buffers, which OpenAL requires before they can be
    // deleted.
    ALSound::destroy();
    if (!buffers.empty()) AL::deleteBuffers(&buffers);
    ALHelper::check("deleting the buffers");
    buffers.clear();
}

double ALStream::get_position() const {
    if (!source) return current_time;
    const double offset = AL::getSourcef(source, AL::SEC_OFFSET);
    ALHelper::check("reading the offset");
    // SEC_OFFSET counts from the head of the queue, and current_time covers what was already
    // unqueued. With a finished 0.5 s buffer still queued the sum is 0.7 + 0; once it is unqueued,
    // 0.2 + 0.5.
    return offset + current_time;
}

double ALStream::set_position(double seconds) { return reposition(seconds, owner->get_playing()); }

// Seeking rebuilds the queue: the source is stopped so that flush_queue can take back all its
// buffers, then the time is clamped and the queue refilled from there. Returns the clamped time,
// or 0 without a source.
double ALStream::reposition(double t, bool restart) {
    if (!source) return 0;
    AL::sourceStop(source);
    ALHelper::check("sourceStop");
    flush_queue();
    const double duration = owner->get_duration();
    // The negated test also turns NaN into 0.
    if (!(t > 0)) t = 0;
    if (t > duration) t = duration;
    current_time = t;
    const AudioInfoPtr info = owner->get_info();
    int start = owner->system->seconds_to_bytes(info.get(), t);
    // Rounds down to a whole frame: with 4-byte frames, 1003 becomes 1000.
    if (info) start -= start % frame_bytes(*info);
    init_queue(start);
    if (restart) ALSound::play();
    return t;
}

int ALStream::get_position_bytes() const {
    return owner->system->seconds_to_bytes(owner->get_info().get(), owner->get_position());
}

int ALStream::set_position_bytes(int bytes) {
    const double seconds = owner->system->bytes_to_seconds(owner->get_info().get(), bytes);
    owner->set_position(std::isfinite(seconds) ? seconds : 0);
    return bytes;
}

}  // namespace kiln::modules::openal::sound
