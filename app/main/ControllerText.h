// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Every text the controllers make for the screens: titles, buttons, notices,
// failures and counts, in one list to proofread. Counts and amounts come in
// already written in Bengali digits. The screens' own texts are in
// qml/ScreenText.qml.
namespace ControllerText {

// Signing in and the home screen
QString signIn();
QString wait();
QString passwordChangedSignInAgain();
QString ledgerView();
QString reviewView();
QString accountsView();
QString passwordView();

// The ledger's expense card
QString pendingExpenses(const QString &count);
QString rejectedIncluded(const QString &amount);

// An entry's card
QString rejectedChip();
QString pendingChip();
QString approvedChip();
QString rejectedBy();
QString approvedBy();
QString reason(const QString &reason);

// The entry dialog
QString expenseKind();
QString incomeKind();
QString noTitle();
QString badAmount();
QString editEntry();
QString newEntry();
QString saving();
QString save();

// The confirmations
QString deleteQuestion();
QString deleteLine();
QString deleteButton();
QString approveQuestion();
QString approveLine();
QString approveButton();
QString rejectQuestion();
QString rejectButton();

// An entry's history
QString dayField();
QString titleField();
QString amountField();
QString notesField();
QString created();
QString edited();
QString deleted();

// The activity list
QString signedIn();
QString signInFailed();
QString accountCreated();
QString accountSwitchedOn();
QString accountSwitchedOff();
QString passwordChanged();
QString everyone();
QString allActions();
QString theServer();

// Accounts
QString accountant();
QString admin();
QString accountOn();
QString accountOff();
QString switchOff();
QString switchOn();

// Passwords
QString hidePassword();
QString showPassword();
QString changeTemporaryPassword();
QString changePassword();
QString passwordRule();

// The cash sheet
QString book();
QString fiscalYear(const QString &name);
QString makingPages(const QString &percent);
QString entryCount(const QString &count);
QString printDialogFailed();
QString notWritten();
QString notSentToPrinter();
QString printCancelled();
QString saveCancelled();
QString pdfSaved(const QString &path);
QString sentToPrinter(const QString &printer);

// Export and import
QString fileNotWritten(const QString &reason);
QString fileNotOpened(const QString &reason);
QString fileTooLarge();
QString periodEntries(const QString &period, const QString &count);
QString csvWritten(const QString &count);
QString xlsxWritten(const QString &count);
QString rowsToImport(const QString &count);
QString rowsLeftOut(const QString &count);
QString expensesWillWait();
QString rowsSent(const QString &total, const QString &sent);

} // namespace ControllerText
