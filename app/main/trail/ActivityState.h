// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "shell/CashHomeState.h"

/// The administrators' activity section of the accounts view: the book's
/// trail newest first, filtered by user and by action, a page at a time as
/// the list is scrolled. Borrows the home controller's service client and
/// its account list (the user filter's choices). Fetches nothing until it is
/// opened; from then on fetches the first page again whenever the filters or
/// the home controller's lists change.
class ActivityState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CashHomeState *home READ home WRITE setHome NOTIFY homeChanged)
    /// Whether the administrator asked to see the activity.
    Q_PROPERTY(bool opened READ opened NOTIFY itemsChanged)
    /// Newest first, each {who, what, subject, when}.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY itemsChanged)
    /// Whether an older page follows the items held.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY itemsChanged)
    /// The failure of the last fetch; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY itemsChanged)
    /// The filters' choices, each a list of {text, value}; the value "" is "everyone" / "every action".
    Q_PROPERTY(QVariantList userOptions READ userOptions NOTIFY userOptionsChanged)
    Q_PROPERTY(QVariantList actionOptions READ actionOptions CONSTANT)
    Q_PROPERTY(QString user READ user WRITE setUser NOTIFY filtersChanged)
    Q_PROPERTY(QString action READ action WRITE setAction NOTIFY filtersChanged)
public:
    /// Items a page asks for, at most the service's largest page.
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY filtersChanged)

    explicit ActivityState(QObject *parent = nullptr);

    [[nodiscard]] int pageSize() const { return m_pageSize; }
    void setPageSize(int size);
    [[nodiscard]] CashHomeState *home() const { return m_home; }
    void setHome(CashHomeState *home);
    [[nodiscard]] bool opened() const { return m_opened; }
    [[nodiscard]] QVariantList items() const { return m_items; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool hasMore() const { return !m_next.isEmpty(); }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QVariantList userOptions() const;
    [[nodiscard]] QVariantList actionOptions() const;
    [[nodiscard]] QString user() const { return m_user; }
    void setUser(const QString &user);
    [[nodiscard]] QString action() const { return m_action; }
    void setAction(const QString &action);

    /// Shows the activity and fetches its first page.
    Q_INVOKABLE void open();
    /// Fetches the newest page for the filters, replacing the items held (once opened).
    Q_INVOKABLE void reload();
    /// Fetches the page after the items held, when there is one and no fetch runs.
    Q_INVOKABLE void loadMore();
    QCoro::Task<> reloadTask();
    QCoro::Task<> loadMoreTask();

    /// The item shown for an activity record.
    [[nodiscard]] static QVariantMap itemOf(const Record &record);
    /// What an action is called in the list and in the filter.
    [[nodiscard]] static QString actionText(const QString &action);

Q_SIGNALS:
    void homeChanged();
    void itemsChanged();
    void userOptionsChanged();
    void filtersChanged();

private:
    /// Fetches one page after `before` (empty: the newest); appends it, or
    /// replaces the items when `fresh`. A fetch overtaken by a newer one is dropped.
    QCoro::Task<> fetch(QString before, bool fresh);

    QPointer<CashHomeState> m_home;
    QVariantList m_items;
    QString m_next;
    bool m_opened = false;
    bool m_loading = false;
    QString m_errorText;
    QString m_user;
    QString m_action;
    int m_pageSize = 50;
    int m_generation = 0; // raised by every fetch, so that only the newest one lands
};
