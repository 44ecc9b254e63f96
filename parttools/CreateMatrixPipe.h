#pragma once
// The "Create matrix" tool window of the pipe designer: the rectangular tube's dialog
// (parttools/CreateMatrixTube.h) on the faces of the developed pipe. It knows no face in
// custom placement (section -1: empty captions, the button-face colour, no picture, rows up
// the layout's Y) and takes H's second half (section 4) as H. GUI thread only.
#include "parttools/CreateMatrixTube.h"

class TfrmCreateMatrixPipe : public TfrmCreateMatrixTube {
    Q_OBJECT
public:
    explicit TfrmCreateMatrixPipe(TMessageReporter& reporter, QWidget* parent = nullptr);

    // 1 in custom placement, 0 in DSTV placement.
    int LPipeMode = 0;

    // -1 (no face) or a section 0 to 4 (TPipeSection).
    void UpdateMatrixForm(int ACurrentSection) override;

protected:
    void showEvent(QShowEvent* e) override;
    double RowSign() const override;
    std::string SlotLimitText() const override;
};
