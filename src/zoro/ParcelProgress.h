#pragma once
// The engine's stock loading view for a parcel: a full-screen backdrop, a thin
// bar that grows with the parcel's progress and an outline around the bar's
// full extent, faded in when built and out when the parcel completes, after
// which the options' completion callback runs. It subscribes itself to the
// parcel and needs no calls from its owner afterwards.
//
// Options (the defaults are written into the caller's record when absent):
//   parcel (zoro::Parcel, required), no_visuals (false: build no visuals and
//   serve only the callback), bar, bar_border, background (prism::Color;
//   0x343434, 0x161616, 0x090909 opaque, also for a value that is no
//   colour), fade_in, fade_out (true), fade_time (0.3 seconds), oncomplete
//   (a callable taking the parcel).
//
// Ownership: the parcel's handlers hold the view, so it lives as long as the
// parcel can still report to it; the view holds the parcel weakly, and its
// `options` is a copy of the caller's record without the parcel, so that the
// two never keep each other alive. The visuals join no scene; after the
// fade-out they stay in the default batcher, fully transparent.

#include <memory>

#include "base/Dynamic.h"

namespace zoro {

class Parcel;
class Sprite;
class Visual;

class ParcelProgress final : public std::enable_shared_from_this<ParcelProgress> {
    struct Key {};  // construction goes through `create`

public:
    // Throws when the options name no parcel.
    static std::shared_ptr<ParcelProgress> create(base::Dynamic options);
    explicit ParcelProgress(Key) {}
    ParcelProgress(const ParcelProgress&) = delete;
    ParcelProgress& operator=(const ParcelProgress&) = delete;

    base::Dynamic parcel;  // never set or read by the view itself
    std::shared_ptr<Sprite> progress_bar;
    std::shared_ptr<Visual> progress_border;
    std::shared_ptr<Sprite> background;
    base::Dynamic image_logo;  // never set or read by the view itself
    base::Dynamic options;
    double width = 0;
    double height = 0;

    // The fraction loaded, clamped to 0..1, sets the bar's width.
    void set_progress(double amount);
    // A progress report {load_id, resource, index, total}.
    void onprogress(const base::Dynamic& report);
    void oncomplete(const base::Dynamic& parcel);
    // Calls the options' oncomplete with the parcel.
    void do_complete();

private:
    void build(const base::Dynamic& given);
    std::weak_ptr<Parcel> parcel_;
};

}  // namespace zoro
