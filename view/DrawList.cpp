#include "view/DrawList.h"

void SendDrawList(const TDrawList& list, TPainter& painter)
{
    for (const TDrawItem& it : list.items) {
        if (it.setsColour)
            painter.SetColor(it.colour.r, it.colour.g, it.colour.b);
        if (it.kind == TDrawItem::Kind::Text) {
            const TVertex2& at = list.vertices[it.first];
            painter.SetRasterPos(at.x, at.y);
            painter.PrintText(list.texts[it.textIndex]);
            continue;
        }
        painter.SetLineWidth(it.width);
        if (it.stipplePattern != 0)
            painter.BeginStipple(it.stippleFactor, it.stipplePattern);
        painter.Draw(it.primitive, list.vertices.data() + it.first, it.count);
        if (it.stipplePattern != 0)
            painter.EndStipple();
    }
}

void SendDrawList3D(const TDrawList3D& list, TPainter& painter)
{
    for (const TDrawItem& it : list.items) {
        if (it.setsColour)
            painter.SetColor(it.colour.r, it.colour.g, it.colour.b);
        if (it.kind == TDrawItem::Kind::Text) {
            const TVertex3& at = list.vertices[it.first];
            painter.SetRasterPos3D(at.x, at.y, at.z);
            painter.PrintText(list.texts[it.textIndex]);
            continue;
        }
        painter.SetLineWidth(it.width);
        if (it.stipplePattern != 0)
            painter.BeginStipple(it.stippleFactor, it.stipplePattern);
        painter.Draw3D(it.primitive, list.vertices.data() + it.first, it.count);
        if (it.stipplePattern != 0)
            painter.EndStipple();
    }
}
