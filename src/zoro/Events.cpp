#include "zoro/Events.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "kiln/Timer.h"
#include "zoro/Timer.h"
#include "zoro/Zoro.h"
#include "zoro_support/ID.h"
#include "zoro_support/utils/Utils.h"

namespace zoro {

using base::Dynamic;

// One subscription. A removed one stays known by id but is marked dead and
// lets go of its function (and whatever that captured).
struct Events::Connection {
    std::string id;
    std::string event_name;
    EventListener listener;
    bool live = true;
};

// A filter compiled once: every "*" becomes a lazy run of any characters and
// the rest keeps its regular-expression meaning (so "." is any character);
// case-insensitive and unanchored.
class Events::Pattern {
public:
    explicit Pattern(const std::string& filter) {
        std::string pattern;
        pattern.reserve(filter.size() * 3);
        for (const char ch : filter) {
            if (ch == '*')
                pattern += ".*?";
            else
                pattern += ch;
        }
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_CASELESS, &error,
                              &offset, nullptr);
        if (!code_) {
            PCRE2_UCHAR text[256];
            pcre2_get_error_message(error, text, sizeof text);
            throw std::runtime_error("Events:: cannot compile the filter \"" + filter +
                                     "\": " + reinterpret_cast<const char*>(text));
        }
        match_ = pcre2_match_data_create(1, nullptr);
        if (!match_) {
            pcre2_code_free(code_);
            throw std::bad_alloc();
        }
    }
    ~Pattern() {
        pcre2_match_data_free(match_);
        pcre2_code_free(code_);
    }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // The match data is shared by every search: a search is over before any
    // listener runs, so a fire from inside a listener cannot disturb it.
    bool found_in(const std::string& subject) const {
        const int rc =
            pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, match_, nullptr);
        if (rc >= 0) return true;
        if (rc == PCRE2_ERROR_NOMATCH) return false;
        throw std::runtime_error("Events:: filter match failed with code " + std::to_string(rc));
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* match_ = nullptr;
};

// The listeners of one exact name or one filter, in subscription order.
// While a walk runs over the list, removals only mark the connection dead;
// the outermost walk drops the dead ones when it ends.
struct Events::Slot {
    std::vector<std::shared_ptr<Connection>> list;
    std::unique_ptr<Pattern> pattern;  // filters only, compiled on first use

    // A filter that does not compile stays subscribed and raises its
    // compilation error at every test, as an uncached one would.
    const Pattern& matcher(const std::string& filter) {
        if (!pattern) pattern = std::make_unique<Pattern>(filter);
        return *pattern;
    }
    int live = 0;  // the connections of `list` not yet removed
    int walking = 0;
    bool has_dead = false;

    void add(std::shared_ptr<Connection> c) {
        list.push_back(std::move(c));
        ++live;
    }
    // Called once per connection, when it stops being live.
    void remove(const std::shared_ptr<Connection>& c) {
        auto it = std::find(list.begin(), list.end(), c);
        if (it == list.end()) return;
        --live;
        if (walking > 0)
            has_dead = true;
        else
            list.erase(it);
    }
    void compact() {
        if (walking > 0 || !has_dead) return;
        std::erase_if(list, [](const auto& c) { return !c->live; });
        has_dead = false;
    }
};

struct Events::Queued {
    std::string id;
    std::string name;
    Dynamic properties;
    bool cancelled = false;
};

namespace {

bool is_filter(const std::string& name) { return name.find('*') != std::string::npos; }

}  // namespace

const base::Reflection& Events::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Events", &base::Object::static_reflection());
        r.custom("queued_count", [](const base::Object& o) {
             return Dynamic(static_cast<const Events&>(o).queued_count());
         }).custom("connection_count", [](const base::Object& o) {
            return Dynamic(static_cast<const Events&>(o).connection_count());
        });
        return r;
    }();
    return r;
}

Events::Events() = default;

Events::~Events() { stop_schedules(); }

void Events::stop_schedules() {
    for (auto& [id, timer] : schedules_)
        if (auto t = timer.lock()) t->stop();
}

void Events::destroy() { clear(); }

void Events::clear() {
    stop_schedules();
    ++generation_;
    // A fire or process under way holds these objects: marking them is what
    // keeps it from calling or firing anything that was cleared.
    for (auto& [id, c] : connections_) {
        c->live = false;
        c->listener = nullptr;
    }
    connections_.clear();
    filters_.clear();
    filter_order_.clear();
    slots_.clear();
    for (auto& q : queue_) q->cancelled = true;
    queue_.clear();
    queued_.clear();
}

bool Events::does_filter_event(const std::string& filter, const std::string& event) {
    auto it = filters_.find(filter);
    if (it != filters_.end()) return it->second->matcher(filter).found_in(event);
    return Pattern(filter).found_in(event);
}

std::string Events::fresh_id(const std::function<bool(const std::string&)>& taken) const {
    // Ids are random: draw again on the rare clash rather than replace an entry.
    std::string id = unique_id();
    while (taken(id)) id = unique_id();
    return id;
}

std::string Events::listen(const std::string& event_name, EventListener listener) {
    const std::string id = fresh_id([this](const std::string& s) { return connections_.contains(s); });
    auto connection = std::make_shared<Connection>(Connection{id, event_name, std::move(listener)});
    const bool filter = is_filter(event_name);
    auto& table = filter ? filters_ : slots_;
    std::shared_ptr<Slot>& slot = table[event_name];
    if (!slot) {
        slot = std::make_shared<Slot>();
        if (filter) filter_order_.push_back(slot);
    }
    slot->add(connection);
    connections_[id] = std::move(connection);
    return id;
}

bool Events::unlisten(const std::string& id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return false;
    std::shared_ptr<Connection> c = it->second;
    auto& table = is_filter(c->event_name) ? filters_ : slots_;
    auto slot = table.find(c->event_name);
    if (slot == table.end()) return false;
    if (c->live) {
        c->live = false;
        slot->second->remove(c);
        c->listener = nullptr;  // a running call holds its own copy
    }
    return true;
}

std::string Events::queue(const std::string& event_name, const Dynamic& properties) {
    const std::string id = fresh_id([this](const std::string& s) { return queued_.contains(s); });
    auto q = std::make_shared<Queued>(Queued{id, event_name, properties});
    queue_.push_back(q);
    queued_[id] = std::move(q);
    return id;
}

bool Events::dequeue(const std::string& id) {
    auto it = queued_.find(id);
    if (it == queued_.end()) return false;
    // Marked for a batch that process may be walking, and dropped from the queue.
    const std::shared_ptr<Queued> q = it->second;
    q->cancelled = true;
    queued_.erase(it);
    std::erase(queue_, q);
    return true;
}

void Events::process() {
    if (queue_.empty()) return;
    const std::shared_ptr<Object> hold = weak_from_this().lock();  // a listener may drop the bus's last owner
    const std::uint64_t generation = generation_;
    // The batch is what was queued before this call; whatever the listeners
    // queue lands in the fresh queue for the next process.
    std::vector<std::shared_ptr<Queued>> batch = std::exchange(queue_, {});
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const std::shared_ptr<Queued> q = batch[i];
        if (q->cancelled) continue;
        q->cancelled = true;
        queued_.erase(q->id);
        try {
            fire(q->name, q->properties, false);
        } catch (...) {
            // Nothing queued is lost: the rest of the batch goes back in front.
            if (generation == generation_) {
                std::vector<std::shared_ptr<Queued>> rest(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                          batch.end());
                std::erase_if(rest, [](const auto& r) { return r->cancelled; });
                rest.insert(rest.end(), queue_.begin(), queue_.end());
                queue_ = std::move(rest);
            }
            throw;
        }
    }
}

void Events::call_slot(Slot& slot, const std::string& event_name, Dynamic& properties, bool tag) {
    if (tag) properties = tag_properties(properties, event_name, slot.live);
    struct Walk {
        Slot& s;
        explicit Walk(Slot& slot) : s(slot) { ++s.walking; }
        ~Walk() {
            --s.walking;
            s.compact();
        }
    } walk(slot);
    const std::uint64_t generation = generation_;
    for (std::size_t i = 0; i < slot.list.size() && generation == generation_; ++i) {
        const std::shared_ptr<Connection> c = slot.list[i];
        if (!c->live) continue;
        const EventListener f = c->listener;  // the listener may unlisten itself
        if (f) f(properties);
    }
}

bool Events::fire(const std::string& event_name, Dynamic properties, bool tag) {
    const std::shared_ptr<Object> hold = weak_from_this().lock();  // a listener may drop the bus's last owner
    bool fired = false;
    const std::uint64_t generation = generation_;
    for (std::size_t i = 0; i < filter_order_.size(); ++i) {
        const std::shared_ptr<Slot> slot = filter_order_[i];
        if (slot->live == 0 || !slot->matcher(slot->list.front()->event_name).found_in(event_name)) continue;
        call_slot(*slot, event_name, properties, tag);
        fired = true;
        if (generation != generation_) return true;  // a listener cleared the bus
    }
    auto it = slots_.find(event_name);
    if (it == slots_.end()) return fired;
    const std::shared_ptr<Slot> slot = it->second;
    call_slot(*slot, event_name, properties, tag);
    return true;
}

std::string Events::schedule(double time, const std::string& event_name, const Dynamic& properties) {
    const std::string id = fresh_id([this](const std::string& s) { return schedules_.contains(s); });
    // The bus stops its timers when it goes, so the call never outlives it.
    auto fire_it = [this, event_name, properties] { fire(event_name, properties, false); };
    schedules_[id] = Zoro::timer ? Zoro::timer->schedule(time, std::move(fire_it), false)
                                 : kiln::api::Timer::delay(time, std::move(fire_it));
    return id;
}

bool Events::unschedule(const std::string& id) {
    auto it = schedules_.find(id);
    if (it == schedules_.end()) return false;
    if (auto t = it->second.lock()) t->stop();
    schedules_.erase(it);
    return true;
}

Dynamic Events::tag_properties(Dynamic properties, const std::string& name, int count) {
    if (properties.is_nothing()) properties = Dynamic::map();
    properties.set("_event_name_", name);
    properties.set("_event_connection_count_", count);
    return properties;
}

}  // namespace zoro
