#pragma once
// The one engine profile that all browser windows share: cookies, cache and history on disk
// under the per-user application data folder, and the program's own URL scheme.

class QWebEngineProfile;

// Created on first use; destroyed when the application object goes, after the frame.
QWebEngineProfile *SharedEngineProfile();
