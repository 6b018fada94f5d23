#pragma once

#include <QString>

#include "results/maptable.h"

// Shown rows of the map, written out for a test.
namespace maprows {

inline results::MapRow row(int typeId, const QString& label, const QString& class1,
                           const QString& class2, bool pop1 = false, bool pop2 = false) {
    results::MapRow r;
    r.typeId = typeId;
    r.typeLabel = label;
    r.class1 = class1;
    r.class2 = class2;
    r.pop1 = pop1;
    r.pop2 = pop2;
    r.isRow = true;
    return r;
}

inline results::MapRow separator() {
    return row(results::kSeparatorTypeId, {}, {}, {});
}

}  // namespace maprows
