#pragma once
// The OpenAL audio module: the default device, the one context of the process
// (current while the system runs, suspended with it) and the sounds it makes
// from audio assets or encoded bytes. ALHelper holds what both playback
// classes share: the sample format and the default set-up of a new source.

#include <memory>
#include <optional>
#include <string>

#include "kiln/assets/native/NativeAssets.h"
#include "kiln/audio/AudioModule.h"
#include "kiln/audio/openal/AL.h"

namespace kiln::modules::openal {

class Audio : public core::native::audio::Audio {
public:
    explicit Audio(system::audio::Audio* owner) : core::native::audio::Audio(owner) {}

    OptHandle device;   // null before init and when no device could be opened
    OptHandle context;  // null before init

    void init() override;
    void destroy() override;
    void suspend() override;
    void resume() override;
    // Decodes the asset at root + id (whole, or opened for streaming) and
    // resolves with the sound; a file that cannot be opened or decoded throws
    // the asset module's error to the caller.
    api::PromisePtr create_sound(const std::string& id, const std::string& name, bool is_stream,
                                 std::optional<int> format) override;
    std::shared_ptr<system::audio::Sound> create_sound_from_bytes(const std::string& name,
                                                                  const api::buffers::ArrayBufferViewPtr& bytes,
                                                                  std::optional<int> format) override;

private:
    bool destroyed_ = false;
};

class ALHelper {
public:
    static int determine_format(const core::native::assets::AudioInfo& info);
    static void default_source_setup(int source);
    // Reads and clears OpenAL's error state after `what`; a failure is logged,
    // never left for a later, unrelated call to trip over. True when clean.
    static bool check(const char* what);
};

}  // namespace kiln::modules::openal
