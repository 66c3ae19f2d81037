#pragma once
// The program's command line: its options, the addresses to open, and the Japanese texts of
// --help, --version and of a wrong option, all without a display.

#include <QString>
#include <QStringList>

class CommandLine {
public:
    // Reads the arguments (the first is the program); relative file paths are taken from
    // the working folder.
    CommandLine(const QStringList &arguments, const QString &workingFolder);

    // True when the program ends right away (help, version, a wrong option) with exitCode(),
    // after printing output() on the standard output and errorOutput() on the error output.
    bool exitsAtOnce() const { return m_exitsAtOnce; }
    int exitCode() const { return m_exitCode; }
    QString output() const { return m_output; }
    QString errorOutput() const { return m_errorOutput; }

    // The addresses to open, in order, each as the address box would take it.
    const QStringList &addresses() const { return m_addresses; }
    // --new-instance: never hand the addresses to a running copy.
    bool newInstance() const { return m_newInstance; }

    static QString HelpText();
    static QString VersionText();
    // An argument as an address: a local file becomes its file address, any other text stays
    // as typed (the web view reads it as the address box's text).
    static QString AddressFromArgument(const QString &argument, const QString &workingFolder);

private:
    void parse(const QStringList &arguments, const QString &workingFolder);

    bool m_exitsAtOnce = false;
    int m_exitCode = 0;
    QString m_output;
    QString m_errorOutput;
    QStringList m_addresses;
    bool m_newInstance = false;
};
