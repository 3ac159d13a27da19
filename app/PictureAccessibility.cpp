/*
 * Gives Qt an accessible interface for PictureBox whose press action emits the box's own `clicked`
 * signal, so assistive tools and the mouse reach the same handlers.
 */
#include "app/PictureAccessibility.h"

#include "app/PanelWidgets.h"

#include <QAccessibleWidget>

namespace orvanel {
namespace {

class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        // Checked again here, since the box may have been disabled after the names were listed.
        if (actionName == pressAction() && widget()->isEnabled())
            emit static_cast<PictureBox*>(widget())->clicked();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* PictureFactory(const QString&, QObject* object)
{
    if (auto* box = qobject_cast<PictureBox*>(object))
        return new PictureAccessible(box);
    // Null leaves other objects to the remaining factories.
    return nullptr;
}

}  // namespace

void InstallPictureAccessibility()
{
    // The initialiser of a local static runs on the first call only, so the factory is registered
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(PictureFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace orvanel
