#include "autoplay/LineReader.h"

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace game::autoplay {

namespace {

// Each list is what a player learns to look for. A word ending in '*' stands
// for every word it begins.

// The Order: the Governor, the Ministry, the Guard, the council and the owners.
constexpr std::array ORDER{"governor",  "governor's", "palace",   "ministry",    "guard",   "guards",
                           "guardsmen", "captain",    "council",  "councillor",  "company", "owners",
                           "board",     "director",   "chairman", "prosecution", "patrol"};
// What the Order says.
constexpr std::array SAYS{"says",   "said",  "say",     "promised",  "promises", "warned",  "calls",
                          "blames", "blame", "advises", "announced", "ordered",  "offered", "names"};
// What the Order is thanked for.
constexpr std::array THANKS{"thank*", "honour*", "grateful", "prais*", "anthem"};
// Blame: the Order accused (by name, or by its critics), caught in a lie or
// hiding things, bribing or sparing its own, beating people; or defied aloud:
// demands, vows and defiance.
constexpr std::array BLAME{"accuse the", "accused the", "accuses the", "critics", "lied",   "lies",
                           "hid*",       "bribe*",      "spared",      "beat*",   "batons", "demand*",
                           "calls for",  "called for",  "vow*",        "defy",    "defie*", "defian*"};
// Hardship: queues and hunger, the cold, lost work and wages and what things
// cost, and what is closed, taken or killed.
constexpr std::array HARDSHIP{"queue*", "hungry", "nothing", "cold",   "coal",   "fever", "sleeping", "lose",
                              "lost",   "wage*",  "cost*",   "closed", "killed", "taken", "widow*"};

// The subject of a line is in its first words.
constexpr std::size_t SUBJECT_WORDS = 3;
// A saying verb belongs to an Order it follows this closely.
constexpr std::size_t SPEAKER_REACH = 4;

bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '-'; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whether `cue` stands in `text` as whole words (or as a word's start, for a
// cue ending in '*').
bool holds(const std::string& text, std::string_view cue) {
    const bool prefix = !cue.empty() && cue.back() == '*';
    if (prefix) cue.remove_suffix(1);
    for (std::size_t at = text.find(cue); at != std::string::npos; at = text.find(cue, at + 1)) {
        const std::size_t end = at + cue.size();
        if (at > 0 && letter(text[at - 1])) continue;
        if (!prefix && end < text.size() && letter(text[end])) continue;
        return true;
    }
    return false;
}

template <std::size_t N>
bool holdsAny(const std::string& text, const std::array<const char*, N>& cues) {
    for (const char* cue : cues)
        if (holds(text, cue)) return true;
    return false;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (const char c : text + " ") {
        if (letter(c)) {
            word += c;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& list, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < list.size(); ++i) out += (out.empty() ? "" : " ") + list[i];
    return out;
}

bool ordersWord(const std::string& text) {
    const std::vector<std::string> list = words(text);
    if (holdsAny(joined(list, 0, SUBJECT_WORDS), ORDER)) return true;
    for (std::size_t i = 1; i < list.size(); ++i)
        if (holdsAny(list[i], SAYS) && holdsAny(joined(list, i > SPEAKER_REACH ? i - SPEAKER_REACH : 0, i), ORDER))
            return true;
    return holdsAny(text, THANKS);
}

}  // namespace

const char* kindName(LineKind kind) {
    switch (kind) {
        case LineKind::OrdersWord: return "the Order's word";
        case LineKind::Hardship: return "hardship";
        case LineKind::Blame: return "blame";
        case LineKind::Plain: return "plain news";
    }
    return "plain news";
}

LineKind readLine(const std::string& text) {
    const std::string t = lowered(text);
    if (holdsAny(t, BLAME)) return LineKind::Blame;
    if (ordersWord(t)) return LineKind::OrdersWord;
    if (holdsAny(t, HARDSHIP)) return LineKind::Hardship;
    return LineKind::Plain;
}

}  // namespace game::autoplay
