#pragma once
// Japanese fonts: the Windows font names that the program's texts ask for are mapped to a
// Japanese sans-serif font that is installed, and the default font prefers Japanese glyphs.

void InstallJapaneseFonts();
