/*
 * Defers the completion callback by one turn; a parcel destroyed before then reports nothing.
 */
#include "zoro/Parcel.h"

#include "kiln/Kiln.h"

namespace zoro {

void Parcel::load() {
    std::weak_ptr<Parcel> self = weak_from_this();
    kiln::Kiln::next([self] {
        if (auto p = self.lock())
            if (p->options.oncomplete) p->options.oncomplete(p);
    });
}

}  // namespace zoro
