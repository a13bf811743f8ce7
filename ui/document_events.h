#pragma once

#include <QObject>

#include "load/document.h"

namespace tarvo {

// What happens to a document, as signals on the UI thread, for the Qt objects that show it.
// Each listens on its own, so that one failing does not keep the others from hearing.
class DocumentEvents final : public QObject, private DocumentListener {
    Q_OBJECT
public:
    DocumentEvents(Document& document, QObject* parent);
    ~DocumentEvents() override;

signals:
    void aboutToClear();
    void wasCleared();
    void loadOpened();
    void sliceBegan();
    void sliceEnded(bool lastSlice);
    void loadEnded();

private:
    void clearing() override { emit aboutToClear(); }
    void cleared() override { emit wasCleared(); }
    void opened() override { emit loadOpened(); }
    void sliceBegins() override { emit sliceBegan(); }
    void sliceEnds(bool lastSlice) override { emit sliceEnded(lastSlice); }
    void ended() override { emit loadEnded(); }

    Document& document_;
};

}  // namespace tarvo
