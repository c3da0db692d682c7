#pragma once

// What the document's commands ask of its view and need an answer to: the
// grid's current cell, whether the font of the site's characters was taken.
// What they only tell it (a cell to select, the balloon, the reading, the
// check's findings) are the document's signals.

#include <string>

namespace velmora {

class DocView {
public:
    virtual ~DocView() = default;
    // The current cell's index, -1 when there is none.
    virtual int CurrentCell() const = 0;
    // Draws the site's user-defined characters with the font file at `path`
    // from now on; false, after saying why, when it cannot be loaded: then
    // nothing changes.
    virtual bool UseEudcFontFile(const std::string& path) = 0;
};

}  // namespace velmora
