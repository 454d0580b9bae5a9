// Sound events and music playlists, against an engine audio that records its calls.

#include "GameTestSupport.h"
#include "base/Numbers.h"
#include "zoro/Audio.h"

namespace {

// Records every call; stopping raises the sound's "end" event at once, as the
// engine's audio system does.
class AudioCalls : public zoro::Audio {
public:
    // The base gets a null pointer because nothing here reaches it: the overrides below keep the
    // whole exchange in calls and handlers and do not call the base versions.
    AudioCalls() : zoro::Audio(nullptr) {}
    // One text per call in the order of arrival, so a test can check order as well as content.
    // Tests clear it to look at just what follows. Registering a handler leaves no entry.
    std::vector<std::string> calls;

    void play(const std::string& sound) override { calls.push_back("play " + sound); }
    // The end handlers run inside stop, before it returns. A jukebox that starts the next track on
    // "end" is therefore re-entered in the middle of its own stop, and has to tell such an end
    // from a track running out.
    void stop(const std::string& sound) override {
        calls.push_back("stop " + sound);
        end(sound);
    }
    // With a value it is a setter and leaves an entry; without one it is a read, which leaves none
    // and answers 0.
    double volume(const std::string& sound, std::optional<double> v) override {
        if (v) calls.push_back("volume " + sound + " " + base::format_number(*v));
        return v.value_or(0.0);
    }
    // Handlers are kept under "sound/event", such as "night_desk/end", and stay for the player's
    // life. A second registration of an equal handler throws, so a playlist that comes round to a
    // track again must not register the same handler for it twice.
    void on(const std::string& sound, const std::string& event, const SoundHandler& handler) override {
        auto& list = handlers[sound + "/" + event];
        for (const auto& h : list)
            if (h == handler) throw std::runtime_error("Audio on event adding the same handler twice");
        list.push_back(handler);
    }
    // The sound reached its end. No platform sound stands behind the name, so
    // the handlers hear none.
    void end(const std::string& sound) {
        const auto list = handlers[sound + "/end"];  // a copy: handlers may register more
        for (const auto& h : list) h(nullptr);
    }

private:
    std::map<std::string, std::vector<SoundHandler>> handlers;
};

}  // namespace

class SoundEvents : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The engine's pointer shares ownership with the fixture, so a test may reset it and still
        // read the calls from player.
        zoro::Zoro::audio = player;
    }
    // The test framework builds a new fixture for each test, so neither calls nor handlers carry
    // over.
    std::shared_ptr<AudioCalls> player = std::make_shared<AudioCalls>();
};

// The volume has to be set before the play call, and is set again for each play. The engine's name
// for the sound is the file name without folder and extension: assets/sounds/hover.ogg plays as
// "hover".
TEST_F(SoundEvents, PlayingAnEventSetsItsVolumeAndPlaysItsSound) {
    tables[Sounds::TABLE] = "Event ( in-game );Sound;Volume\nhover_button;assets/sounds/hover.ogg;0.8\n";
    Sounds::Play(Sounds::HOVER_BUTTON);
    Sounds::Play(Sounds::HOVER_BUTTON);
    EXPECT_EQ(player->calls,
              (std::vector<std::string>{"volume hover 0.8", "play hover", "volume hover 0.8", "play hover"}));
    try {
        Sounds::Play(Sounds::SALES_ENTER);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not find sound event sales_enter");
    }
}

TEST_F(SoundEvents, WithoutAnAudioSystemEventsAreStillCheckedAndNothingIsHeard) {
    tables[Sounds::TABLE] = "Event;Sound;Volume\nhover_button;assets/sounds/hover.ogg;0.8\n";
    zoro::Zoro::audio.reset();  // a run without audio, or before the engine made it
    Sounds::Play(Sounds::HOVER_BUTTON);
    // The lookup in the table comes before any use of the audio system, so an unknown event throws
    // even when nothing could be heard.
    EXPECT_THROW(Sounds::Play(Sounds::SALES_ENTER), std::runtime_error);
    Jukebox::AddPlaylist("menu", {"menu_music"});
    Jukebox::PlayPlaylist("menu");
    Jukebox::StopPlaylist();
    // The audio system made later hears the music from the next playlist on.
    zoro::Zoro::audio = player;
    Jukebox::AddPlaylist("desk", {"night_desk"});
    Jukebox::PlayPlaylist("desk");
    player->end("night_desk");
    EXPECT_EQ(player->calls, (std::vector<std::string>{"play night_desk", "play night_desk"}));
}

TEST_F(SoundEvents, SoundTableMustBeLoaded) { EXPECT_THROW(Sounds::Instance(), std::runtime_error); }

// The end of one track starts the next, and the end of the third wraps round to the first. A
// playlist of one track wraps onto itself.
TEST_F(SoundEvents, PlaylistPlaysItsTracksInTurnAndStartsAgain) {
    Jukebox::AddPlaylist("desk", {"night_desk", "kestlund_3", "last_edition"});
    Jukebox::PlayPlaylist("desk");
    player->end("night_desk");
    player->end("kestlund_3");
    player->end("last_edition");
    EXPECT_EQ(player->calls,
              (std::vector<std::string>{"play night_desk", "play kestlund_3", "play last_edition", "play night_desk"}));
    player->calls.clear();
    Jukebox::AddPlaylist("menu", {"menu_music"});
    // Starting another playlist sends no stop for the track still playing; a caller who wants it
    // silenced calls StopPlaylist first.
    Jukebox::PlayPlaylist("menu");
    player->end("menu_music");  // one track repeats
    EXPECT_EQ(player->calls, (std::vector<std::string>{"play menu_music", "play menu_music"}));
}

// Here night_desk has ended and kestlund_3 plays when the stop comes. The stop raises kestlund_3's
// end at once, and without the stopping mark "play last_edition" would appear among the calls. The
// mark must be down again afterwards, also when there was nothing to stop, or the next real end
// would be taken for a stop and the music would fall silent.
TEST_F(SoundEvents, StoppingDoesNotStartTheNextTrack) {
    Jukebox::StopPlaylist();  // nothing played yet
    EXPECT_FALSE(Jukebox::Instance()->stopping());
    EXPECT_TRUE(player->calls.empty());

    Jukebox::AddPlaylist("desk", {"night_desk", "kestlund_3", "last_edition"});
    Jukebox::AddPlaylist("menu", {"menu_music"});
    Jukebox::PlayPlaylist("desk");
    player->end("night_desk");
    player->calls.clear();
    Jukebox::StopPlaylist();
    Jukebox::PlayPlaylist("menu");
    EXPECT_EQ(player->calls, (std::vector<std::string>{"stop kestlund_3", "play menu_music"}));
    EXPECT_FALSE(Jukebox::Instance()->stopping());
    EXPECT_EQ(Jukebox::Instance()->currentPlaylist(), std::optional<std::string>("menu"));
}

TEST_F(SoundEvents, PlaylistNamesAreCheckedOnBothSides) {
    EXPECT_FALSE(Jukebox::Exists("intro"));
    Jukebox::AddPlaylist("intro", {"projector"});
    EXPECT_TRUE(Jukebox::Exists("intro"));
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { Jukebox::AddPlaylist("intro", {"other"}); }, "Playlist intro already exists!"},
        {[] { Jukebox::PlayPlaylist("outro"); }, "Playlist outro does not exist!"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // This does not leave the test, so the remaining case still runs after a call that
            // failed to throw.
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(SoundEvents, ADroppedJukeboxIgnoresTheEndsOfItsTracks) {
    Jukebox::AddPlaylist("menu", {"menu_music"});
    Jukebox::PlayPlaylist("menu");
    Jukebox::Reset();
    // Reset may leave calls of its own; they are dropped so that what is checked is the answer to
    // the end event alone. The player still holds the old jukebox's handler, which must cope with
    // its owner being gone.
    player->calls.clear();
    player->end("menu_music");
    EXPECT_TRUE(player->calls.empty());
}
