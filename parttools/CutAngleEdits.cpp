#include "parttools/CutAngleEdits.h"

#include "parttools/FrameSlot.h"
#include "platform/InterfaceTexts.h"

#include <QLineEdit>

#include <vector>

namespace {

// An angle edit's value as the designers read it: "-" alone or no number counts as 0.
bool HoldsAngle(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    return !t.isEmpty() && t != QLatin1String("-") && CorrectedNumberValue(t) != 0.0;
}

} // namespace

std::string ClearUncombinedCutAngles(QLineEdit* typed, QLineEdit* leftU, QLineEdit* rightU, QLineEdit* leftV,
                                     QLineEdit* rightV)
{
    if (!HoldsAngle(typed))
        return std::string();
    std::vector<QLineEdit*> excluded;
    if (typed == leftU)
        excluded = {leftV};
    else if (typed == rightU)
        excluded = {leftV, rightV};
    else if (typed == leftV)
        excluded = {leftU, rightU};
    else if (typed == rightV)
        excluded = {rightU};
    QStringList names;
    for (QLineEdit* e : excluded) {
        if (!HoldsAngle(e))
            continue;
        e->setText(QStringLiteral("0.0"));
        const bool front = e == leftU || e == rightU;
        const bool left = e == leftU || e == leftV;
        names << InterfaceText(front ? QStringLiteral("Front view") : QStringLiteral("Top view")) + QStringLiteral(": ") +
                     InterfaceText(left ? QStringLiteral("Left cut angle") : QStringLiteral("Right cut angle"));
    }
    if (names.isEmpty())
        return std::string();
    return InterfaceFormat(QString::fromLatin1(kCutAnglesClearedNotice), {names.join(QStringLiteral(", "))})
        .toStdString();
}
