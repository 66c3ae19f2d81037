#pragma once
// Gives back the memory pages of the font files this process has mapped for reading.

class QByteArray;

namespace FontPages {
// Drops the present pages of every read-only private mapping of a font file (.ttf .ttc .otf
// .otc). The files stay mapped; a page read again comes back from the page cache. Call it on
// the GUI thread, where the interface's font engines map and unmap their files. Returns the
// number of mappings let go of.
int Release();
// Whether a line of /proc/<pid>/maps (or a mapping's first line in smaps) is such a mapping.
bool IsFontMapping(const QByteArray &line);
}
