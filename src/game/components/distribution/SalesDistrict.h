#pragma once
// One district's row on the weekly sales sheet. Across a background bar (the
// row's own quad, W units wide) two overlaid bars grow from the left: the share
// of the district the papers reached and the share that bought one, both drawn
// on the scale "1 is W units". Each bar ends in an edge piece and carries a
// flag; two small gauges under the bars show popularity and opinion. The row
// reads no game data: its owner drives it through the four values, which the
// tween engine can move by name. While active, the row shows its flags when the
// cursor comes over it and hides them when it leaves.

#include <memory>

#include "game/ParcelManager.h"
#include "zoro/Sprite.h"

namespace ui {
class FillBar;
}

namespace game::components::distribution {

class SalesDistrict final : public zoro::Sprite {
    BASE_REFLECTED(SalesDistrict)
public:
    // Use `create`. Missing atlases or frames fail naming them.
    explicit SalesDistrict(const std::shared_ptr<zoro::Sprite>& parent);
    static std::shared_ptr<SalesDistrict> create(const std::shared_ptr<zoro::Sprite>& parent);

    // The gauges' stored fills, written unrounded.
    double get_popularityValue() const;
    double set_popularityValue(double v);
    double get_opinionValue() const;
    double set_opinionValue(double v);
    // A bar's width over W; writing sets the bar from the share.
    double set_distributedValue(double v);
    double get_distributedValue() const;
    double get_soldValue() const;
    double set_soldValue(double v);

    // Snaps the six bar pieces to whole units (the row and the gauges stay).
    void synchPos();
    // The gauges' fills rounded to hundredths.
    void setPopularityFill(double x);
    void setOpinionFill(double x);
    // A bar floor(x × W + 0.5) units wide showing the left part of its image,
    // its edge and flag at its end. Shares are not clamped.
    void setDistributed(double x);
    void setSold(double x);
    void showFlags();
    void hideFlags();
    void hideDistributedBar();
    void showDistributedBar();
    void hideSoldBar();
    void showSoldBar();

    // The hover test against the cursor, while active.
    void update(double dt) override;

    // The row's width W, in its own units.
    double rowWidth() const { return m_rowWidth; }
    const std::shared_ptr<ui::FillBar>& popularityGauge() const { return m_popularity; }
    const std::shared_ptr<ui::FillBar>& opinionGauge() const { return m_opinion; }
    const std::shared_ptr<zoro::Sprite>& soldBar() const { return m_sold; }
    const std::shared_ptr<zoro::Sprite>& distributedBar() const { return m_distributed; }
    const std::shared_ptr<zoro::Sprite>& soldEdge() const { return m_soldEdge; }
    const std::shared_ptr<zoro::Sprite>& distributedEdge() const { return m_distributedEdge; }
    const std::shared_ptr<zoro::Sprite>& soldFlag() const { return m_soldFlag; }
    const std::shared_ptr<zoro::Sprite>& distributedFlag() const { return m_distributedFlag; }

protected:
    void build() override;

private:
    struct BarPieces {
        const std::shared_ptr<zoro::Sprite>& bar;
        const std::shared_ptr<zoro::Sprite>& edge;
        const std::shared_ptr<zoro::Sprite>& flag;
    };
    void setBar(const BarPieces& pieces, double share);
    double share(const zoro::Sprite& bar) const;

    TexturePackerBundlePtr m_bundle;
    std::weak_ptr<zoro::Sprite> m_parent;  // read while building only
    double m_parentDepth = 0;
    double m_rowWidth = 0;
    std::shared_ptr<ui::FillBar> m_popularity;
    std::shared_ptr<ui::FillBar> m_opinion;
    std::shared_ptr<zoro::Sprite> m_sold;
    std::shared_ptr<zoro::Sprite> m_distributed;
    std::shared_ptr<zoro::Sprite> m_soldEdge;
    std::shared_ptr<zoro::Sprite> m_distributedEdge;
    std::shared_ptr<zoro::Sprite> m_soldFlag;
    std::shared_ptr<zoro::Sprite> m_distributedFlag;
    bool m_isInside = false;
};

}  // namespace game::components::distribution
