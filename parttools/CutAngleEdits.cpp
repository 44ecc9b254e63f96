#include "parttools/CutAngleEdits.h"

#include <QLineEdit>

#include <vector>

void ClearUncombinedCutAngles(QLineEdit* entered, QLineEdit* leftU, QLineEdit* rightU, QLineEdit* leftV,
                              QLineEdit* rightV)
{
    std::vector<QLineEdit*> cleared;
    if (entered == leftU)
        cleared = {leftV};
    else if (entered == rightU)
        cleared = {leftV, rightV};
    else if (entered == leftV)
        cleared = {leftU, rightU};
    else if (entered == rightV)
        cleared = {rightU};
    for (QLineEdit* e : cleared)
        if (e->text() != QLatin1String("0.0"))
            e->setText(QStringLiteral("0.0"));
}
