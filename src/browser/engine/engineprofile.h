#pragma once
// The engine profiles: the one that all ordinary browser windows share (cookies, cache and
// history on disk under the per-user application data folder), and the off-the-record one of
// the private windows. Both know the program's own URL scheme.

class QWebEngineProfile;

// Created on first use; destroyed when the application object goes, after the frame.
QWebEngineProfile *SharedEngineProfile();

// The private windows' profile, kept in memory only: made by the first Acquire, deleted by the
// Release that balances the last one, so that its cookies go with the last private window.
QWebEngineProfile *AcquirePrivateProfile();
// Call after the page on the profile has been deleted or handed to its download manager.
void ReleasePrivateProfile();

// Spell check on both profiles as the user's setting says (English only, so Japanese text is
// never marked).
void ApplySpellCheck();

// Clears the shared profile's cookies, cache and visited-link history.
void ClearBrowsingData();
