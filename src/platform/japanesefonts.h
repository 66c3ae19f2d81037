#pragma once
// Japanese fonts: the Windows font names that the program's texts ask for are mapped to a
// Japanese sans-serif font that is installed, the default font prefers Japanese glyphs, and
// pages that name no font of their own are set in Japanese families.

#include <QString>

void InstallJapaneseFonts();

// The engine's families for pages: Gothic for the standard and sans-serif text, Mincho for
// serif, a monospace with Japanese glyphs for fixed. Empty where none is installed (the
// engine keeps its own choice there).
struct PageFontFamilies {
    QString sansSerif;
    QString serif;
    QString fixed;
};
const PageFontFamilies &JapanesePageFonts();
