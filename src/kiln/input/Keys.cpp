/*
 * Turns scan codes and key codes into readable names, and key codes into scan codes. A key code
 * comes in two forms: one carrying Scancodes::MASK, which wraps a scan code, and a plain one,
 * which is a character code. Both Keycodes methods test for the mask first, then treat a few
 * characters one by one, and handle the remaining codes by range or as text. Names of physical
 * keys come from one constant table, reached through Scancodes::name, which guards its bounds.
 * Nothing here keeps changing state, so the calls need no order.
 */
#include "kiln/input/Keys.h"

#include <array>
#include <string_view>

namespace kiln::system::input {

namespace {
// Indexed by scan code; an empty entry has no name.
constexpr std::array<std::string_view, Scancodes::name_count> scancode_names = {
    "",                    // 0
    "",                    // 1
    "",                    // 2
    "",                    // 3
    "A",                   // 4
    "B",                   // 5
    "C",                   // 6
    "D",                   // 7
    "E",                   // 8
    "F",                   // 9
    "G",                   // 10
    "H",                   // 11
    "I",                   // 12
    "J",                   // 13
    "K",                   // 14
    "L",                   // 15
    "M",                   // 16
    "N",                   // 17
    "O",                   // 18
    "P",                   // 19
    "Q",                   // 20
    "R",                   // 21
    "S",                   // 22
    "T",                   // 23
    "U",                   // 24
    "V",                   // 25
    "W",                   // 26
    "X",                   // 27
    "Y",                   // 28
    "Z",                   // 29
    "1",                   // 30
    "2",                   // 31
    "3",                   // 32
    "4",                   // 33
    "5",                   // 34
    "6",                   // 35
    "7",                   // 36
    "8",                   // 37
    "9",                   // 38
    "0",                   // 39
    "Enter",               // 40
    "Escape",              // 41
    "Backspace",           // 42
    "Tab",                 // 43
    "Space",               // 44
    "-",                   // 45
    "=",                   // 46
    "[",                   // 47
    "]",                   // 48
    "\\",                  // 49
    "#",                   // 50
    ";",                   // 51
    "'",                   // 52
    "`",                   // 53
    ",",                   // 54
    ".",                   // 55
    "/",                   // 56
    "CapsLock",            // 57
    "F1",                  // 58
    "F2",                  // 59
    "F3",                  // 60
    "F4",                  // 61
    "F5",                  // 62
    "F6",                  // 63
    "F7",                  // 64
    "F8",                  // 65
    "F9",                  // 66
    "F10",                 // 67
    "F11",                 // 68
    "F12",                 // 69
    "PrintScreen",         // 70
    "ScrollLock",          // 71
    "Pause",               // 72
    "Insert",              // 73
    "Home",                // 74
    "PageUp",              // 75
    "Delete",              // 76
    "End",                 // 77
    "PageDown",            // 78
    "Right",               // 79
    "Left",                // 80
    "Down",                // 81
    "Up",                  // 82
    "Numlock",             // 83
    "Keypad /",            // 84
    "Keypad *",            // 85
    "Keypad -",            // 86
    "Keypad +",            // 87
    "Keypad Enter",        // 88
    "Keypad 1",            // 89
    "Keypad 2",            // 90
    "Keypad 3",            // 91
    "Keypad 4",            // 92
    "Keypad 5",            // 93
    "Keypad 6",            // 94
    "Keypad 7",            // 95
    "Keypad 8",            // 96
    "Keypad 9",            // 97
    "Keypad 0",            // 98
    "Keypad .",            // 99
    "",                    // 100
    "Application",         // 101
    "Power",               // 102
    "Keypad =",            // 103
    "F13",                 // 104
    "F14",                 // 105
    "F15",                 // 106
    "F16",                 // 107
    "F17",                 // 108
    "F18",                 // 109
    "F19",                 // 110
    "F20",                 // 111
    "F21",                 // 112
    "F22",                 // 113
    "F23",                 // 114
    "F24",                 // 115
    "Execute",             // 116
    "Help",                // 117
    "Menu",                // 118
    "Select",              // 119
    "Stop",                // 120
    "Again",               // 121
    "Undo",                // 122
    "Cut",                 // 123
    "Copy",                // 124
    "Paste",               // 125
    "Find",                // 126
    "Mute",                // 127
    "VolumeUp",            // 128
    "VolumeDown",          // 129
    "",                    // 130
    "",                    // 131
    "",                    // 132
    "Keypad ,",            // 133
    "Keypad = (AS400)",    // 134
    "",                    // 135
    "",                    // 136
    "",                    // 137
    "",                    // 138
    "",                    // 139
    "",                    // 140
    "",                    // 141
    "",                    // 142
    "",                    // 143
    "",                    // 144
    "",                    // 145
    "",                    // 146
    "",                    // 147
    "",                    // 148
    "",                    // 149
    "",                    // 150
    "",                    // 151
    "",                    // 152
    "AltErase",            // 153
    "SysReq",              // 154
    "Cancel",              // 155
    "Clear",               // 156
    "Prior",               // 157
    "Enter",               // 158
    "Separator",           // 159
    "Out",                 // 160
    "Oper",                // 161
    "Clear / Again",       // 162
    "CrSel",               // 163
    "ExSel",               // 164
    "",                    // 165
    "",                    // 166
    "",                    // 167
    "",                    // 168
    "",                    // 169
    "",                    // 170
    "",                    // 171
    "",                    // 172
    "",                    // 173
    "",                    // 174
    "",                    // 175
    "Keypad 00",           // 176
    "Keypad 000",          // 177
    "ThousandsSeparator",  // 178
    "DecimalSeparator",    // 179
    "CurrencyUnit",        // 180
    "CurrencySubUnit",     // 181
    "Keypad (",            // 182
    "Keypad )",            // 183
    "Keypad {",            // 184
    "Keypad }",            // 185
    "Keypad Tab",          // 186
    "Keypad Backspace",    // 187
    "Keypad A",            // 188
    "Keypad B",            // 189
    "Keypad C",            // 190
    "Keypad D",            // 191
    "Keypad E",            // 192
    "Keypad F",            // 193
    "Keypad XOR",          // 194
    "Keypad ^",            // 195
    "Keypad %",            // 196
    "Keypad <",            // 197
    "Keypad >",            // 198
    "Keypad &",            // 199
    "Keypad &&",           // 200
    "Keypad |",            // 201
    "Keypad ||",           // 202
    "Keypad :",            // 203
    "Keypad #",            // 204
    "Keypad Space",        // 205
    "Keypad @",            // 206
    "Keypad !",            // 207
    "Keypad MemStore",     // 208
    "Keypad MemRecall",    // 209
    "Keypad MemClear",     // 210
    "Keypad MemAdd",       // 211
    "Keypad MemSubtract",  // 212
    "Keypad MemMultiply",  // 213
    "Keypad MemDivide",    // 214
    "Keypad +/-",          // 215
    "Keypad Clear",        // 216
    "Keypad ClearEntry",   // 217
    "Keypad Binary",       // 218
    "Keypad Octal",        // 219
    "Keypad Decimal",      // 220
    "Keypad Hexadecimal",  // 221
    "",                    // 222
    "",                    // 223
    "Left Ctrl",           // 224
    "Left Shift",          // 225
    "Left Alt",            // 226
    "Left Meta",           // 227
    "Right Ctrl",          // 228
    "Right Shift",         // 229
    "Right Alt",           // 230
    "Right Meta",          // 231
    "",                    // 232
    "",                    // 233
    "",                    // 234
    "",                    // 235
    "",                    // 236
    "",                    // 237
    "",                    // 238
    "",                    // 239
    "",                    // 240
    "",                    // 241
    "",                    // 242
    "",                    // 243
    "",                    // 244
    "",                    // 245
    "",                    // 246
    "",                    // 247
    "",                    // 248
    "",                    // 249
    "",                    // 250
    "",                    // 251
    "",                    // 252
    "",                    // 253
    "",                    // 254
    "",                    // 255
    "",                    // 256
    "ModeSwitch",          // 257
    "AudioNext",           // 258
    "AudioPrev",           // 259
    "AudioStop",           // 260
    "AudioPlay",           // 261
    "AudioMute",           // 262
    "MediaSelect",         // 263
    "WWW",                 // 264
    "Mail",                // 265
    "Calculator",          // 266
    "Computer",            // 267
    "AC Search",           // 268
    "AC Home",             // 269
    "AC Back",             // 270
    "AC Forward",          // 271
    "AC Stop",             // 272
    "AC Refresh",          // 273
    "AC Bookmarks",        // 274
    "BrightnessDown",      // 275
    "BrightnessUp",        // 276
    "DisplaySwitch",       // 277
    "KBDIllumToggle",      // 278
    "KBDIllumDown",        // 279
    "KBDIllumUp",          // 280
    "Eject",               // 281
    "Sleep",               // 282
};

// Encodes one code point as UTF-8 in one to four bytes, the first byte telling how many follow and
// each later byte carrying six bits. The cast to unsigned turns a negative code into a very large
// number, so it fails every range test below and gives an empty string, as does anything from
// 0x110000 up. Code 0 gives a string holding one zero byte, not an empty one.
std::string utf8(int code) {
    std::string out;
    auto cp = static_cast<unsigned>(code);
    // The tests run upwards, so each branch can rely on the value being too large for the shorter
    // forms, and no code gets a longer encoding than it needs.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes hold 11 bits. For 0xE9, the shift by 6 leaves 3, giving 0xC3, and the low six
        // bits are 0x29, giving 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes hold 16 bits. For 0x20AC, the top four bits are 2, giving 0xE2; the middle
        // six are 0x02, giving 0x82; the low six are 0x2C, giving 0xAC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        // Four bytes hold 21 bits. For 0x1F600, the top three bits are 0, giving 0xF0, and the
        // following groups 0x1F, 0x18 and 0 give 0x9F, 0x98 and 0x80.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}
}  // namespace

// Names are meant for display and cannot be mapped back to one key: scan codes 40 and 158 are both
// "Enter". An empty result means either a code outside the table or a slot without a name, and the
// caller cannot tell which.
std::string Scancodes::name(int scancode) {
    // Has to come before the lookup, because the array's operator[] checks no bounds. Ruling out
    // negative values also keeps the cast to size_t from producing a huge index.
    if (scancode < 0 || scancode >= name_count) return "";
    return std::string(scancode_names[static_cast<std::size_t>(scancode)]);
}

// Finds the scan code for a key code by fixed character positions and does not ask the system for
// the active keyboard layout. The result is a physical key number that Scancodes::name accepts, or
// unknown when no rule matches.
int Keycodes::to_scan(int code) {
    // Clearing the mask gives back the wrapped scan code unchanged and without a range check;
    // Scancodes::name does its own. Testing this first keeps a wrapped code from being read as a
    // character.
    if (code & Scancodes::MASK) return code & ~Scancodes::MASK;
    // These characters stand alone, with no run of neighbouring codes that arithmetic could cover,
    // so each is listed by its ASCII value, such as 47 for the slash.
    switch (code) {
        case 8: return Scancodes::backspace;
        case 9: return Scancodes::tab;
        case 13: return Scancodes::enter;
        case 27: return Scancodes::escape;
        case 32: return Scancodes::space;
        case 47: return Scancodes::slash;
        case 59: return Scancodes::semicolon;
        case 61: return Scancodes::equals;
        case 91: return Scancodes::leftbracket;
        case 92: return Scancodes::backslash;
        case 93: return Scancodes::rightbracket;
        case 96: return Scancodes::grave;
        default: break;
    }
    // Character codes put 0 before 1, but the scan code table puts "0" after "9", so 48 is handled
    // apart. 53, the character 5, gives key_1 + 4. Without the exception, 48 would give key_1 - 1,
    // which is not a digit key.
    if (code >= 48 && code <= 57) return code == 48 ? Scancodes::key_0 : Scancodes::key_1 + (code - 49);
    // Works because both the lowercase letters and the letter scan codes run from A to Z without
    // gaps: 99, the character c, gives key_a + 2. Uppercase codes 65 to 90 are not matched and end
    // as unknown.
    if (code >= 97 && code <= 122) return Scancodes::key_a + (code - 97);
    return Scancodes::unknown;
}

// Chooses between two sources: the scan code table for wrapped codes and for keys without a
// visible character, and the character itself for the others. A plain letter therefore keeps its
// case: 97 gives "a", while scan code 4 gives "A".
std::string Keycodes::name(int code) {
    // The number left after clearing the mask may lie outside the table; Scancodes::name then
    // returns an empty string, so no check is needed here.
    if (code & Scancodes::MASK) return Scancodes::name(code & ~Scancodes::MASK);
    // Codes 8, 9, 13, 27 and 127 are control characters and 32 is a blank. Passed to utf8 they
    // would come back as raw bytes that show nothing useful, so they borrow the table's words,
    // such as "Tab" for 9.
    switch (code) {
        case 8: return Scancodes::name(Scancodes::backspace);
        case 9: return Scancodes::name(Scancodes::tab);
        case 13: return Scancodes::name(Scancodes::enter);
        case 27: return Scancodes::name(Scancodes::escape);
        case 32: return Scancodes::name(Scancodes::space);
        case 127: return Scancodes::name(Scancodes::delete_);
        // Any other plain code is taken as a code point, so keys of non-English layouts get a name
        // without a table entry: 233 gives the two bytes of é.
        default: return utf8(code);
    }
}

}  // namespace kiln::system::input
