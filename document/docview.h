#pragma once

// What the document's commands ask of its view: the grid's current cell, the
// balloon and the reading of the current cell, the font of the site's
// characters, the list of the check's findings.

#include "core/review/tablecheck.h"

#include <string>
#include <vector>

namespace velmora {

class DocView {
public:
    virtual ~DocView() = default;
    // Makes cell `index` current and scrolls it into view.
    virtual void SelectCell(int index) = 0;
    // The current cell's index, -1 when there is none.
    virtual int CurrentCell() const = 0;
    virtual void ShowBalloon() = 0;
    virtual void ShowReading() = 0;
    // Draws the site's user-defined characters with the font file at `path`
    // from now on; false, after saying why, when it cannot be loaded: then
    // nothing changes.
    virtual bool UseEudcFontFile(const std::string& path) = 0;
    // Shows the check's findings in the list (none: the list is emptied).
    virtual void ShowFindings(const std::vector<Finding>& findings) { (void)findings; }
};

}  // namespace velmora
