#pragma once

// The main view: the form that holds the code table grid.

#include <QWidget>

namespace velmora {

class CVelmoraDoc;

class CVelmoraView : public QWidget {
    Q_OBJECT

public:
    explicit CVelmoraView(CVelmoraDoc& doc, QWidget* parent = nullptr);

    CVelmoraDoc& GetDocument() const { return m_doc; }

    // Rebuilds the grid's rows from the document.
    void OnUpdate();

signals:
    // Once, after the window first shows and the event loop runs: time for the first load.
    void LoadTableRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CVelmoraDoc& m_doc;
    bool m_loadRequested = false;
};

}  // namespace velmora
