// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FolderModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// The client's own file dialog, for a desktop that offers none (no desktop
/// portal, no native dialog): the folder on show and its listing, the name
/// typed, the name filter chosen, and what accepting comes to. The typed name
/// stays when the folder changes, and accepting is allowed as soon as the name
/// is one a file can have. A name typed as an absolute path is that path.
/// Saving over a file that exists asks first.
class FileChooserState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// Saving a file (any name may be typed) or opening one (it must exist).
    Q_PROPERTY(bool saving READ saving WRITE setSaving NOTIFY savingChanged)
    /// Patterns as file dialogs take them: "পিডিএফ (*.pdf)", "CSV (*.csv)".
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY nameFiltersChanged)
    /// Added to a saved name that has no suffix of its own ("pdf").
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix WRITE setDefaultSuffix NOTIFY savingChanged)

    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    /// The folder as the system writes paths, for the line above the list.
    Q_PROPERTY(QString folderText READ folderText NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(FolderModel *entries READ entries CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY acceptableChanged)
    /// Why the last accept did not go through; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    /// Accepting would save over a file that exists: the dialog asks first.
    Q_PROPERTY(bool confirmingOverwrite READ confirmingOverwrite NOTIFY confirmingOverwriteChanged)
    Q_PROPERTY(QString overwriteText READ overwriteText NOTIFY confirmingOverwriteChanged)

public:
    explicit FileChooserState(QObject *parent = nullptr);

    [[nodiscard]] bool saving() const { return m_saving; }
    void setSaving(bool saving);
    [[nodiscard]] QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &filters);
    [[nodiscard]] int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index);
    [[nodiscard]] QString defaultSuffix() const { return m_defaultSuffix; }
    void setDefaultSuffix(const QString &suffix);
    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QString folderText() const;
    [[nodiscard]] bool canGoUp() const;
    [[nodiscard]] FolderModel *entries() { return &m_entries; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] bool canAccept() const;
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool confirmingOverwrite() const { return m_confirming; }
    [[nodiscard]] QString overwriteText() const;

    /// The patterns of a name filter: "পিডিএফ (*.pdf *.PDF)" → {"*.pdf", "*.PDF"};
    /// a filter without parentheses is its own pattern list.
    [[nodiscard]] static QStringList patternsOf(const QString &filter);

    /// Where the dialog opens: in the folder of `file` when one is suggested
    /// and its folder exists, else in `folder`, with the suggested file's name.
    /// The same suggestion again keeps the folder and the name the user left.
    Q_INVOKABLE void suggest(const QUrl &folder, const QUrl &file);
    /// Reads the folder again (it may have changed since the dialog was last open).
    Q_INVOKABLE void reload();
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void goTo(const QString &folder);
    /// A row of the listing was chosen (Enter, a double click): a folder is
    /// opened; a file is taken (opening) or its name put in the name field (saving).
    Q_INVOKABLE void activate(int row);
    /// A row was highlighted: a file's name goes to the name field.
    Q_INVOKABLE void highlight(int row);

    /// The path accepting the name would choose (absolute, cleaned); empty
    /// when the name is not one a file can have.
    [[nodiscard]] QString chosenPath() const;
    /// Accepts the typed name: a folder is opened; a file that may be
    /// chosen is reported by chosen(); one that may not says why in errorText.
    Q_INVOKABLE void accept();
    /// The answer to the overwrite question.
    Q_INVOKABLE void confirmOverwrite();
    Q_INVOKABLE void cancelOverwrite();

Q_SIGNALS:
    void savingChanged();
    void nameFiltersChanged();
    void folderChanged();
    void nameChanged();
    void acceptableChanged();
    void errorTextChanged();
    void confirmingOverwriteChanged();
    /// The dialog's answer: the file to save to or to open.
    void chosen(const QUrl &file);

private:
    void setFolder(const QString &folder);
    void setError(const QString &text);
    void setConfirming(bool confirming);
    void relist();

    bool m_saving = false;
    QStringList m_nameFilters;
    int m_filterIndex = 0;
    QString m_defaultSuffix;
    QString m_folder;
    QString m_name;
    QString m_errorText;
    bool m_confirming = false;
    QString m_confirmPath;
    QUrl m_suggestedFolder;
    QUrl m_suggestedFile;
    bool m_suggested = false;
    FolderModel m_entries;
};
