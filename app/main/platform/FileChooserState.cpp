// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "FileChooserState.h"

#include "ControllerText.h"
#include "FileFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Whether `name` (one step of a path) is one a file can have here.
bool usableFileName(const QString &name)
{
    // Empty, "." and ".." name no file, and the two dotted ones would point at a folder instead.
    if (name.isEmpty() || name == u"."_s || name == u".."_s) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20) {
            return false;
        }
#ifdef Q_OS_WIN
        // Windows refuses these characters in a name. A drive's colon does not get here, as only
        // the last step of the path is passed in.
        if (QStringView(u"<>:\"|?*").contains(c)) {
            return false;
        }
#endif
    }
    return true;
}

} // namespace

FileChooserState::FileChooserState(QObject *parent)
    : QObject(parent)
{
}

void FileChooserState::setSaving(bool saving)
{
    // Signals go out only on a real change. What may be accepted changes as well, because opening
    // needs a file that exists and saving does not.
    if (m_saving != saving) {
        m_saving = saving;
        Q_EMIT savingChanged();
        Q_EMIT acceptableChanged();
    }
}

void FileChooserState::setDefaultSuffix(const QString &suffix)
{
    if (m_defaultSuffix != suffix) {
        m_defaultSuffix = suffix;
        Q_EMIT savingChanged();
    }
}

void FileChooserState::setNameFilters(const QStringList &filters)
{
    if (m_nameFilters == filters) {
        return;
    }
    m_nameFilters = filters;
    // The old index may lie past the end of the new list, so the first filter is chosen again. The
    // listing is redone before the signal, so whoever answers it finds the new rows.
    m_filterIndex = 0;
    relist();
    Q_EMIT nameFiltersChanged();
}

void FileChooserState::setFilterIndex(int index)
{
    if (index < 0 || index >= m_nameFilters.size() || index == m_filterIndex) {
        return;
    }
    m_filterIndex = index;
    relist();
    Q_EMIT nameFiltersChanged();
}

// Takes what stands in the parentheses, or the whole text without them, and splits it at spaces:
// "CSV (*.csv)" gives {"*.csv"}. "(*.*)" gives an empty list, which FolderModel::list() takes as
// no narrowing.
QStringList FileChooserState::patternsOf(const QString &filter)
{
    static const QRegularExpression inParentheses(u"\\(([^()]*)\\)"_s);
    const QRegularExpressionMatch match = inParentheses.match(filter);
    const QString patterns = match.hasMatch() ? match.captured(1) : filter;
    QStringList list = patterns.split(u' ', Qt::SkipEmptyParts);
    // "*" and "*.*" ask for every file, as no pattern does.
    list.removeIf([](const QString &pattern) { return pattern == u"*"_s || pattern == u"*.*"_s; });
    return list;
}

QString FileChooserState::folderText() const
{
    return QDir::toNativeSeparators(m_folder);
}

bool FileChooserState::canGoUp() const
{
    // An empty path has to be ruled out first, since QDir reads it as the current directory.
    return !m_folder.isEmpty() && !QDir(m_folder).isRoot();
}

void FileChooserState::setName(const QString &name)
{
    if (m_name == name) {
        return;
    }
    m_name = name;
    // The error and the overwrite question were about the former name, so a new one drops both. An
    // unchanged name returns above and leaves them standing.
    setError({});
    setConfirming(false);
    Q_EMIT nameChanged();
    Q_EMIT acceptableChanged();
}

QString FileChooserState::chosenPath() const
{
    const QString typed = m_name.trimmed();
    // This has to be tested before cleanPath(), which strips a closing separator: "reports/" would
    // otherwise pass as a file called "reports".
    if (typed.isEmpty() || typed.endsWith(u'/') || typed.endsWith(QDir::separator())) {
        return {};
    }
    const QString joined = QDir::isAbsolutePath(typed) ? typed : QDir(m_folder).filePath(typed);
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(joined));
    const QFileInfo info(path);
    // A folder that exists is returned before the suffix is added, so typing "docs" leads into
    // docs and does not become "docs.pdf".
    if (info.isDir()) {
        return path;
    }
    if (!usableFileName(info.fileName())) {
        return {};
    }
    // With the default suffix "pdf", "book" becomes "book.pdf" while "book.csv" stays. "v1.2"
    // stays too, as its suffix is "2".
    if (m_saving && !m_defaultSuffix.isEmpty() && info.suffix().isEmpty()) {
        path += u'.' + m_defaultSuffix;
    }
    return path;
}

bool FileChooserState::canAccept() const
{
    const QString path = chosenPath();
    // When opening, an existing folder passes too; accept() then goes into it.
    return !path.isEmpty() && (m_saving || QFileInfo::exists(path));
}

void FileChooserState::suggest(const QUrl &folder, const QUrl &file)
{
    // m_suggested tells the very first call from a repeated one; without it, a first call with two
    // empty URLs would match the empty members and no start folder would be set.
    if (m_suggested && folder == m_suggestedFolder && file == m_suggestedFile) {
        reload();
        return;
    }
    m_suggested = true;
    m_suggestedFolder = folder;
    m_suggestedFile = file;
    const QString filePath = file.isLocalFile() ? file.toLocalFile() : QString();
    const QString fileFolder = filePath.isEmpty() ? QString() : QFileInfo(filePath).absolutePath();
    // The suggested file's folder wins if it exists, then `folder`, then the home directory. A URL
    // that is not local gives an empty path and so falls through to the next choice.
    QString start = !fileFolder.isEmpty() && QFileInfo(fileFolder).isDir() ? fileFolder : folder.toLocalFile();
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        start = QDir::homePath();
    }
    setName(filePath.isEmpty() ? QString() : QFileInfo(filePath).fileName());
    setFolder(QDir::cleanPath(QFileInfo(start).absoluteFilePath()));
}

void FileChooserState::reload()
{
    if (!m_folder.isEmpty() && !QFileInfo(m_folder).isDir()) {
        // The folder went away while the dialog was closed: its nearest
        // ancestor that is still there.
        QDir dir(m_folder);
        while (!dir.exists() && dir.cdUp()) { }
        setFolder(dir.exists() ? dir.absolutePath() : QDir::homePath());
        return;
    }
    setError({});
    setConfirming(false);
    relist();
}

void FileChooserState::goUp()
{
    QDir dir(m_folder);
    if (canGoUp() && dir.cdUp()) {
        setFolder(dir.absolutePath());
    }
}

void FileChooserState::goTo(const QString &folder)
{
    if (QFileInfo(folder).isDir()) {
        setFolder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    } else {
        // The folder on show and its listing stay as they are; only the error text changes.
        setError(ControllerText::noSuchFolder);
    }
}

void FileChooserState::activate(int row)
{
    const QFileInfo entry = m_entries.entry(row);
    // entry() gives an empty QFileInfo for a row outside the list, so a stale row number does
    // nothing.
    if (entry.fileName().isEmpty()) {
        return;
    }
    if (entry.isDir()) {
        goTo(entry.absoluteFilePath());
        return;
    }
    // accept() works from the typed name and not from a row, so the name must be set first. When
    // saving, the chosen file exists, so this path leads to the overwrite question or an error.
    setName(entry.fileName());
    accept();
}

void FileChooserState::highlight(int row)
{
    const QFileInfo entry = m_entries.entry(row);
    // Passing over a folder leaves the typed name alone.
    if (!entry.fileName().isEmpty() && !entry.isDir()) {
        setName(entry.fileName());
    }
}

void FileChooserState::accept()
{
    const QString path = chosenPath();
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        // A folder typed as the name is gone into; the file's name the dialog
        // was opened with comes back for a save.
        goTo(path);
        setName(m_saving && m_suggestedFile.isLocalFile() ? QFileInfo(m_suggestedFile.toLocalFile()).fileName()
                                                          : QString());
        return;
    }
    if (m_saving) {
        const QFileInfo folder(info.absolutePath());
        // Checked before chosen() goes out, so the dialog stays open with a reason. The folder
        // must be writable, and so must a file that is already there.
        if (!folder.isDir() || !folder.isWritable() || (info.exists() && !info.isWritable())) {
            setError(FileFailure::reason(path, QString(), true));
            return;
        }
        if (info.exists()) {
            // The path is kept before the question is raised, because the signal from
            // setConfirming() makes views read overwriteText(), which is built from it. chosen()
            // then waits for confirmOverwrite().
            m_confirmPath = path;
            setConfirming(true);
            return;
        }
    } else if (!info.isFile() || !info.isReadable()) {
        setError(FileFailure::reason(path, QString(), false));
        return;
    }
    Q_EMIT chosen(QUrl::fromLocalFile(path));
}

void FileChooserState::confirmOverwrite()
{
    if (!m_confirming) {
        return;
    }
    // Copied first, since setConfirming(false) clears m_confirmPath.
    const QString path = m_confirmPath;
    setConfirming(false);
    Q_EMIT chosen(QUrl::fromLocalFile(path));
}

void FileChooserState::cancelOverwrite()
{
    setConfirming(false);
}

QString FileChooserState::overwriteText() const
{
    return m_confirming ? ControllerText::replaceFile.arg(QFileInfo(m_confirmPath).fileName()) : QString();
}

void FileChooserState::setFolder(const QString &folder)
{
    // Compared before the member is overwritten. The same folder is still listed again and its
    // error cleared, but folderChanged() is kept for a real move.
    const bool moved = m_folder != folder;
    m_folder = folder;
    setError({});
    setConfirming(false);
    relist();
    if (moved) {
        Q_EMIT folderChanged();
        // Whether a relative name may be opened depends on the folder.
        Q_EMIT acceptableChanged();
    }
}

void FileChooserState::setError(const QString &text)
{
    if (m_errorText != text) {
        m_errorText = text;
        Q_EMIT errorTextChanged();
    }
}

void FileChooserState::setConfirming(bool confirming)
{
    if (m_confirming != confirming) {
        m_confirming = confirming;
        if (!confirming) {
            m_confirmPath.clear();
        }
        Q_EMIT confirmingOverwriteChanged();
    }
}

void FileChooserState::relist()
{
    // value() gives an empty string when there are no filters, which ends up as no patterns and so
    // lists every file.
    const QString filter = m_nameFilters.value(m_filterIndex);
    m_entries.list(m_folder, patternsOf(filter));
}
