#pragma once
// How a reader takes a story's line, from its words alone, as the handbook's
// "Striking Lines" page teaches: the Order's word (what the Governor, the
// Ministry, the Guard or the owners say, do or are thanked for), hardship told
// plainly (queues, cold, lost wages), blame (a line that accuses the Order or
// defies it aloud) and plain news. The scripted player strikes by it, and the
// content test holds every line's points to the kind its words read as.

#include <string>

namespace game::autoplay {

enum class LineKind { OrdersWord, Hardship, Blame, Plain };

// "the Order's word", "hardship", "blame" or "plain news".
const char* kindName(LineKind kind);

// Read in this order: a line that accuses or defies is blame, whoever speaks;
// else a line whose subject is the Order, or in which the Order speaks or is
// thanked, is its word; else a line that tells of want is hardship; else it
// is plain news.
LineKind readLine(const std::string& text);

}  // namespace game::autoplay
