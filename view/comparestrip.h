#pragma once

// The strip under the grid while comparing: what the table is compared with,
// and per kind its mark and how many cells differ so.

#include <QString>
#include <QWidget>

namespace velmora {

class TableComparison;

class CompareStrip : public QWidget {
    Q_OBJECT

public:
    // Two lines: the reference, then the counts.
    static constexpr int kHeight = 36;

    explicit CompareStrip(QWidget* parent = nullptr);

    // The comparison shown (not owned; it outlives the strip).
    void SetComparison(const TableComparison* comparison);

    // The reference, as the strip's tooltip says it, the counts after it (the strip may shorten it).
    QString ReferenceText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TableComparison* m_comparison = nullptr;
};

}  // namespace velmora
