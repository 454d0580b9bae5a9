#pragma once
// Named sound events: the game plays an event such as "press_button", and the
// sound table says which loaded sound it plays and at what volume. Every
// sound effect of the game is an event; music is played by track name
// (Jukebox, the desk's tracks).
//
// A volume's road, table to speaker: its row of sounds.csv, read by
// importers/SoundCSVImporter.cpp into a SoundEntry; `Play` (Sounds.cpp), which
// sets it on the engine's audio, zoro::Audio::volume (src/zoro/Audio.cpp, or a
// test's recording fake of it); the platform's
// kiln::system::audio::Audio::volume (src/kiln/audio/Audio.cpp), which sets it
// on the sound of that name; and that OpenAL sound's ALSound::set_volume
// (src/kiln/audio/openal/sound/ALSound.cpp), the gain of its source.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/SoundEntry.h"

class Sounds {
public:
    static inline const std::string TABLE = "assets/documents/sounds.csv";

    static inline const std::string HOVER_BUTTON = "hover_button";
    static inline const std::string PRESS_BUTTON = "press_button";
    static inline const std::string TURN_PAGE = "turn_page";
    static inline const std::string HOVER_OVER_LETTERS = "hover_over_letters";
    static inline const std::string PICK_UP_NOTES = "pick_up_notes";
    static inline const std::string PUT_DOWN_NOTES = "put_down_notes";
    static inline const std::string PICK_UP_LETTER = "pick_up_letter";
    static inline const std::string PUT_DOWN_LETTER = "put_down_letter";
    static inline const std::string PICK_UP_ARTICLE_FROM_DESK = "pick_up_article_from_desk";
    static inline const std::string PICK_UP_ARTICLE_FROM_ARTICLES_FOLDER = "pick_up_article_from_articles_folder";
    static inline const std::string PUT_ARTICLE_IN_ARTICLE_FOLDER = "put_article_in_article_folder";
    static inline const std::string PUT_ARTICLE_ON_DESK = "put_article_on_desk";
    static inline const std::string PUT_ARTICLE_IN_EMPLOYEE_FOLDER = "put_article_in_employee_folder";
    static inline const std::string PUT_ARTICLE_IN_DENIED_ARTICLES = "put_article_in_denied_articles";
    static inline const std::string HOVER_OVER_EMPLOYEES_FOLDER = "hover_over_employees_folder";
    static inline const std::string HOVER_SEND_TO_PRINT = "hover_send_to_print";
    static inline const std::string PRESS_SEND_TO_PRINT = "press_send_to_print";
    static inline const std::string ARTICLE_DRAWER_OPEN = "article_drawer_open";
    static inline const std::string ARTICLE_DRAWER_CLOSE = "article_drawer_close";
    static inline const std::string CLICK_SLIDER = "click_slider";
    static inline const std::string SLIDE_SLIDER = "slide_slider";
    static inline const std::string HOVER_DISTRICT = "hover_district";
    static inline const std::string TWEEN_IN_LAST_WEEK = "tween_in_last_week";
    static inline const std::string TWEEN_OUT_LAST_WEEK = "tween_out_last_week";
    static inline const std::string HOVER_OVER_ARTICLES_FOLDER = "hover_over_articles_folder";
    static inline const std::string HOVER_OVER_DIFFERENT_EMPLOYEES_FOLDER = "hover_over_different_employees_folder";
    static inline const std::string SALES_ENTER = "sales_enter";
    static inline const std::string SALES_LEAVE = "sales_leave";
    // The desk's and the printing screen's own moments. Each plays at its own
    // volume, not at whatever an event of the same sound set last.
    static inline const std::string TOGGLE_LAYOUT_PAGE = "toggle_layout_page";
    static inline const std::string SWAP_HEADLINE = "swap_headline";
    static inline const std::string STRIKE_LINE = "strike_line";
    static inline const std::string ERASE_LINE = "erase_line";
    static inline const std::string RAISE_ARTICLE = "raise_article";
    static inline const std::string DROP_ON_EMPLOYEE_FOLDER = "drop_on_employee_folder";
    static inline const std::string TAKE_ARTICLE_FROM_EMPLOYEE_FOLDER = "take_article_from_employee_folder";
    static inline const std::string PLACE_ARTICLE_ON_PAGE = "place_article_on_page";
    static inline const std::string PICK_UP_LAYOUT_PAPER = "pick_up_layout_paper";
    static inline const std::string SHOW_LAYOUT_PAPER = "show_layout_paper";
    static inline const std::string HIDE_LAYOUT_PAPER = "hide_layout_paper";
    static inline const std::string SEND_TO_STORES = "send_to_stores";
    static inline const std::string STACK_IN_LETTER_TRAY = "stack_in_letter_tray";
    static inline const std::string DRAG_FROM_LETTER_TRAY = "drag_from_letter_tray";
    static inline const std::string OPEN_HANDBOOK = "open_handbook";
    static inline const std::string CLOSE_HANDBOOK = "close_handbook";

    // Every event above: the game plays each, so the table must name a sound for each.
    static const std::vector<std::string>& Events();

    // Reads the sound table.
    Sounds();

    const std::map<std::string, SoundEntry>& sounds() const { return m_sounds; }

    static std::shared_ptr<Sounds> Instance();
    // Sets the event's sound to the table's volume and plays it; throws for an
    // event the table lacks.
    static void Play(const std::string& event);
    // Drops the instance; the next use reads the table again.
    static void Reset();

private:
    std::map<std::string, SoundEntry> m_sounds;
    static inline std::shared_ptr<Sounds> m_instance;
};
