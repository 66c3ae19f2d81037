#pragma once
// The arrow a toolbar shows when it is too narrow for its buttons: named and explained, so that
// a screen reader and the mouse pointer say what it opens.

class QToolBar;

void NameToolBarExtension(QToolBar *bar);
