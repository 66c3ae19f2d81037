#pragma once
// Saving a browser window's page as files: the user picks the place and the form in a save
// dialog, and the engine writes the files as a download of the page.

class frmBrowser;

class PageSaver {
public:
    // Asks where and how, starting in the download folder with the page's title as the name.
    static void SaveAs(frmBrowser *window);
};
