#include "kiln/io/native/FileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "kiln/Runtime.h"
#include "kiln/common/Log.h"

namespace {

namespace fs = std::filesystem;

// What every watch asks for: changes of entries inside a folder, and of a
// watched file itself.
constexpr std::uint32_t watch_mask =
    IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

enum FileEvent : int { fileevent_modify = 1, fileevent_remove = 2, fileevent_create = 3 };

struct WatchState {
    std::vector<std::string> paths;
    int fd = -1;
    struct Watched {
        std::string path;  // a listed path, or a folder below one
        bool folder = false;
    };
    std::map<int, Watched> watched;
};

WatchState& state() {
    static WatchState s;
    return s;
}

void add_one(WatchState& s, const std::string& path) {
    const int wd = inotify_add_watch(s.fd, path.c_str(), watch_mask);
    if (wd < 0) {
        kiln_log(1, "/ kiln / filewatch cannot watch path %s\n", path.c_str());
        return;
    }
    std::error_code ec;
    s.watched[wd] = WatchState::Watched{path, fs::is_directory(path, ec)};
}

// The path, and when it is a folder every folder below it. Links are not
// followed, so a tree that links back into itself is walked once.
void add_tree(WatchState& s, const std::string& path) {
    add_one(s, path);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(path, ec))) return;
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind)) add_one(s, it->path().string());
    }
}

std::string joined(const std::string& folder, const char* name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

void deliver(int kind, const std::string& path) {
    static const char* const names[] = {"", "modify", "remove", "create"};
    kiln_log(2, "/ kiln /     filewatch %s on path %s\n", names[kind], path.c_str());
    const base::Dynamic file =
        base::Dynamic::map({{"type", kind}, {"timestamp", kiln_timestamp_now()}, {"path", path}});
    kiln_deliver(base::Dynamic::map({{"type", 14}, {"file", file}}));
}

// The record kind of one event, or 0 when it is not reported.
int classify(std::uint32_t mask) {
    if (mask & (IN_CREATE | IN_MOVED_TO)) return fileevent_create;
    if (mask & (IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF)) return fileevent_remove;
    if (mask & IN_MODIFY) return fileevent_modify;
    return 0;
}

struct Change {
    int kind;
    std::string path;
};

// Reads every event waiting now. A folder made inside a watched tree is
// watched from here on.
std::vector<Change> drain(WatchState& s) {
    std::vector<Change> changes;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = read(s.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // nothing more now (EAGAIN), or the watch failed
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            if (ev->mask & IN_Q_OVERFLOW) {
                kiln_log(1, "/ kiln / filewatch lost events, too many changes at once\n");
                continue;
            }
            auto owner = s.watched.find(ev->wd);
            if (owner == s.watched.end()) continue;
            if (ev->mask & IN_IGNORED) {
                s.watched.erase(owner);
                continue;
            }
            const WatchState::Watched& where = owner->second;
            const bool self = ev->len == 0;
            const std::string path = self ? where.path : joined(where.path, ev->name);
            // Folders are watched for the files in them; their own changes are not reported.
            if ((ev->mask & IN_ISDIR) || (self && where.folder)) {
                if (ev->mask & (IN_CREATE | IN_MOVED_TO)) add_tree(s, path);
                kiln_log(3, "/ kiln / filewatch not watching event on path %s id %#010x\n", path.c_str(), ev->mask);
                continue;
            }
            const int kind = classify(ev->mask);
            if (kind == 0) {
                kiln_log(3, "/ kiln / filewatch not watching event on path %s id %#010x\n", path.c_str(), ev->mask);
                continue;
            }
            kiln_log(3, "/ kiln / filewatch event on path %s id %#010x\n", path.c_str(), ev->mask);
            // One save writes many times: writes that follow each other with
            // nothing else happening to that file in between are one change.
            if (kind == fileevent_modify) {
                const auto last =
                    std::find_if(changes.rbegin(), changes.rend(), [&](const Change& c) { return c.path == path; });
                if (last != changes.rend() && last->kind == fileevent_modify) continue;
            }
            changes.push_back(Change{kind, path});
        }
    }
    return changes;
}

}  // namespace

void kiln_filewatch_init() { kiln_log(2, "/ kiln / initialized file watch ok\n"); }

void kiln_filewatch_update() {
    WatchState& s = state();
    if (s.fd < 0) return;
    // Delivered after the drain: a record's receiver may change the list,
    // which rebuilds the watch.
    for (const Change& c : drain(s)) deliver(c.kind, c.path);
}

void kiln_filewatch_shutdown() { kiln_filewatch_stop(); }

void kiln_filewatch_stop() {
    WatchState& s = state();
    if (s.fd >= 0) close(s.fd);
    s.fd = -1;
    s.watched.clear();
}

void kiln_filewatch_start() {
    WatchState& s = state();
    if (s.fd >= 0) {
        kiln_log(1, "/ kiln / cannot start filewatch twice, this is less than ideal\n");
        return;
    }
    if (s.paths.empty()) {
        kiln_log(2, "/ kiln / not starting filewatch, no paths in list\n");
        return;
    }
    s.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.fd < 0) {
        kiln_log(1, "/ kiln / filewatch failed to start\n");
        return;
    }
    for (const std::string& path : s.paths) add_tree(s, path);
    kiln_log(2, "/ kiln / filewatch started\n");
}

void kiln_filewatch_refresh() {
    kiln_filewatch_stop();
    kiln_filewatch_start();
}

base::Dynamic kiln_io_add_watch(const base::Dynamic& path) {
    if (!path.is_string()) return nullptr;
    state().paths.push_back(path.as_string());
    kiln_filewatch_refresh();
    return nullptr;
}

base::Dynamic kiln_io_remove_watch(const base::Dynamic& path) {
    if (!path.is_string()) return false;
    std::vector<std::string>& paths = state().paths;
    const auto it = std::find(paths.begin(), paths.end(), path.as_string());
    if (it == paths.end()) return false;
    paths.erase(it);
    kiln_filewatch_refresh();
    return true;
}

namespace kiln::native {
const std::vector<std::string>& filewatch_paths() { return state().paths; }
bool filewatch_running() { return state().fd >= 0; }
}  // namespace kiln::native
