#pragma once
// Pictures drawn from the program's SVG resources.
//
// Threading: GUI thread only.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace orvanel {

// `resource` rendered at `size` x `size` device-independent pixels, sharp on
// high-density screens.
QPixmap SvgPixmap(const QString& resource, int size);

// An icon with a normal and a greyed-out disabled picture at `size`.
QIcon SvgIcon(const QString& resource, int size);

}  // namespace orvanel
