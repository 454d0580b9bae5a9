#pragma once
// The saved-string slot files: one file per slot number in a folder (the
// per-user preference folder), named "<prefix>.<slot>", holding the Base64
// text of a serialised string map. Keys and values are kept in their stored
// form, the Base64 of their UTF-8 bytes (`slot_encode`).
//
// Serialised map: "b", then a key item and a value item per entry, then "h".
// An item is "y<L>:<escaped text>" (L counts escaped characters; letters,
// digits and "-_." stay, every other byte is "%XX", upper-case hex) the first
// time a text appears, and "R<i>" afterwards, i being the text's index among
// the distinct texts in order of first writing, keys and values alike.
//
// These are the primitives of the IO system's string_save / string_load; the
// in-memory slot cache lives there.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/Dynamic.h"

namespace kiln::native {

// A slot's entries in stored form, iterated (and so written) in key order.
using SlotStrings = std::map<std::string, std::string, std::less<>>;

// Standard Base64 with "=" padding, no line breaks.
std::string base64_encode(std::string_view bytes);
// The bytes of a Base64 text; trailing "=" are dropped first. Anything else
// that is not Base64 raises kiln::types::Error (parse).
std::string base64_decode(std::string_view text);

// The stored form of a text (and back). A null or absent value raises the
// debug error null_assertion "_string was null".
std::string slot_encode(const base::Dynamic& text);
std::string slot_decode(const base::Dynamic& text);

std::string slot_serialize(const SlotStrings& strings);
// Reads exactly what slot_serialize writes; anything else raises
// kiln::types::Error (parse) naming what was wrong and where.
SlotStrings slot_parse(std::string_view serialised);

// "<folder>/<prefix>.<slot>" (one "/" between folder and name).
std::string slot_file_path(std::string_view folder, std::int32_t slot, std::string_view prefix = "slot");
// Writes the whole slot file; false when it cannot be opened or written.
bool slot_file_write(std::string_view folder, std::int32_t slot, const SlotStrings& strings,
                     std::string_view prefix = "slot");
// The slot file's entries; nullopt when there is no file to read (an empty
// slot). An empty file is an empty slot too. A file that is not a slot file
// raises kiln::types::Error (parse).
std::optional<SlotStrings> slot_file_read(std::string_view folder, std::int32_t slot, std::string_view prefix = "slot");

}  // namespace kiln::native
