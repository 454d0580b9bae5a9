/*
 * Manages the OpenAL device and context and turns audio assets into sounds. init has to come
 * first; suspend and resume then take the context out of use and back, and destroy takes
 * everything down once. A new sound receives its audio info from the asset module through
 * set_info. ALHelper maps that info to a sample format, resets sources to defaults and logs AL
 * errors.
 */
#include "kiln/audio/openal/Audio.h"

#include "kiln/Kiln.h"
#include "kiln/assets/Assets.h"
#include "kiln/audio/Audio.h"
#include "kiln/audio/openal/sound/Sound.h"
#include "kiln/common/Log.h"

namespace kiln::modules::openal {

void Audio::init() {
    device = ALC::openDevice(std::nullopt);
    if (!device) return;  // the binding has logged why
    context = ALC::createContext(device, nullptr);
    ALC::makeContextCurrent(context);
}

void Audio::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // OpenAL will not close a device that still has a context, and a context should not be current
    // when it is destroyed, so the order is release, destroy, close.
    ALC::makeContextCurrent(std::nullopt);
    if (context) ALC::destroyContext(context);
    if (device) ALC::closeDevice(device);
}

void Audio::suspend() {
    if (!context) return;
    ALC::suspendContext(context);
    ALC::makeContextCurrent(std::nullopt);
}

void Audio::resume() {
    // destroy leaves the handles set, so destroyed_ is what stops a late resume.
    if (!context || destroyed_) return;
    ALC::processContext(context);
    ALC::makeContextCurrent(context);
}

api::PromisePtr Audio::create_sound(const std::string& id, const std::string& name, bool is_stream,
                                    std::optional<int> format) {
    auto sound = std::make_shared<sound::Sound>(system, name, is_stream);
    system::assets::Assets& assets = *system->app->assets;
    sound->set_info(assets.module->audio_load_info(assets.root + id, !is_stream, format));
    return api::Promise::resolve(base::Dynamic(std::static_pointer_cast<base::Object>(sound)));
}

std::shared_ptr<system::audio::Sound> Audio::create_sound_from_bytes(const std::string& name,
                                                                     const api::buffers::ArrayBufferViewPtr& bytes,
                                                                     std::optional<int> format) {
    auto sound = std::make_shared<sound::Sound>(system, name, false);
    sound->set_info(system->app->assets->module->audio_info_from_bytes(bytes, format));
    return sound;
}

int ALHelper::determine_format(const core::native::assets::AudioInfo& info) {
    // Two channels at 16 bits give FORMAT_STEREO16, one channel at 8 bits gives FORMAT_MONO8.
    const bool stereo = info.data.channels > 1;
    const bool eight = info.data.bits_per_sample == 8;
    if (stereo) return eight ? AL::FORMAT_STEREO8 : AL::FORMAT_STEREO16;
    return eight ? AL::FORMAT_MONO8 : AL::FORMAT_MONO16;
}

void ALHelper::default_source_setup(int source) {
    AL::sourcef(source, AL::PITCH, 1.0);
    AL::sourcef(source, AL::GAIN, 1.0);
    AL::source3f(source, AL::POSITION, 0, 0, 0);
    AL::source3f(source, AL::VELOCITY, 0, 0, 0);
    AL::sourcei(source, AL::LOOPING, AL::FALSE);
}

bool ALHelper::check(const char* what) {
    // An error left by earlier calls would be logged under this `what`, so check has to follow
    // directly on the calls it names.
    const int e = AL::getError();
    if (e == AL::NO_ERROR) return true;
    ::kiln_log(2, "/ kiln / audio / %s failed with %s", what, AL::getErrorMeaning(e).c_str());
    return false;
}

}  // namespace kiln::modules::openal
