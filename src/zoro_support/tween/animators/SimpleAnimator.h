#pragma once
// The default animator: moves numeric members of its target by name, from the
// values they hold when the tween begins (after its delay) to the end values
// of its record.
//
// Its static part is the frame driver. It keeps every started animator in one
// flat list and steps each once a frame, on one of two clocks: the platform
// clock (seconds since start-up) or, for timescaled animators, the sum of the
// engine's scaled frame deltas. The driver is fed by the engine's update event;
// the engine core connects it through connect_update_event, and the clock
// through set_timestamp_source (until then the process's monotonic clock).

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "zoro_support/tween/animators/GenericAnimator.h"
#include "zoro_support/tween/animators/PropertyDetails.h"

namespace zoro::tween::animators {

class SimpleAnimator : public GenericAnimator {
public:
    SimpleAnimator(const base::Dynamic& target, double duration, const base::Dynamic& properties);

    // The animator kind.
    static std::shared_ptr<GenericAnimator> make(const base::Dynamic& target, double duration,
                                                 const base::Dynamic& properties);

    using GenericAnimator::onComplete;
    using GenericAnimator::onRepeat;
    using GenericAnimator::onUpdate;

    IGenericAnimator& autoVisible(bool value = true) override;
    IGenericAnimator& delay(double seconds) override;
    // Starts the animator: shows a hidden target of an alpha tween that names
    // "visible", and hands the animator to the driver.
    void move() override;
    IGenericAnimator& onUpdate(base::Callable handler, base::Array params = {}) override;
    void pause() override;
    void resume() override;
    void stop(const base::Dynamic& properties = {}, bool complete = false, bool sendEvent = true) override;

    base::Dynamic getField(const base::Dynamic& object, std::string_view name) const;
    // Reads the start values; runs at the first step after the delay.
    virtual void initialize();
    void setField(const base::Dynamic& object, std::string_view name, const base::Dynamic& value);
    void setProperty(const PropertyDetails& details, double value) const { details.write(value); }
    // One step at clock t (the driver calls it once t is past timeOffset).
    virtual void update(double t);

    double timeOffset = 0;
    bool active = true;
    bool cacheVisible = false;
    std::size_t detailsLength = 0;
    bool initialized = false;
    bool paused = false;
    double pauseTime = 0;
    std::vector<PropertyDetails> propertyDetails;
    bool sendChange = false;
    bool setVisible = false;
    double startTime = 0;
    bool toggleVisible = false;
    bool has_timescaled_starttime = false;

    // ---- the frame driver ----

    using UpdateListener = void (*)(double dt);
    // Subscribes a listener to the engine update event (event 4), which the
    // engine emits once a frame with the frame's delta time in seconds.
    using UpdateSubscriber = std::function<void(UpdateListener)>;
    using TimestampSource = std::function<double()>;

    // The engine core hands over its subscription once at start-up. The driver
    // subscribes once, when the first animator is made (at once, when one was
    // made before the connection), and never unsubscribes.
    static void connect_update_event(UpdateSubscriber subscribe);
    // The platform timestamp in seconds since start-up; null restores the default.
    static void set_timestamp_source(TimestampSource source);
    static double timestamp();

    // The handler of the engine update event.
    static void on_internal_update(double dt);

    static std::size_t animatorsLength();
    static bool addedEvent();
    static double update_timer();
    static double current_time();

protected:
    // Writes the values of the entries for progress p of the current run.
    virtual void write_values(double p);
    // The end of a run: completes the animator after its last run and returns
    // true, else starts the next run.
    bool finish_run(double t);
    // The animator's clock.
    double clock() const;
    // Ends an animator whose target has been destroyed: no writes, no handlers.
    void release();
    // Reads a member's start value and whether it is a record field.
    base::Dynamic read_start(const base::Dynamic& object, const std::string& name, bool& isField) const;

private:
    static void request_subscription();
};

}  // namespace zoro::tween::animators
