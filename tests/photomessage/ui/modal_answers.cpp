/*
 * Answers modal dialogs from a queue of scripted callbacks. A zero-interval timer keeps firing
 * inside each dialog's nested event loop. Poll finds the active modal dialog, skips the one
 * already handled, and records its title and override cursor. It then hands the dialog to the next
 * callback, or, with the queue empty, counts it as unexpected and rejects it. The Add helpers only
 * build callbacks, and each callback must close its dialog.
 */
#include "tests/photomessage/ui/modal_answers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace testui {

ModalAnswers::ModalAnswers() {
  // Runs in the nested event loop of every modal dialog.
  m_timer.setInterval(0);
  connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::Poll);
  m_timer.start();
}

void ModalAnswers::Add(std::function<void(QDialog*)> answer) { m_answers.push_back(std::move(answer)); }

void ModalAnswers::AddPassword(const QString& text) {
  Add([this, text](QDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>("password");
    if (!edit) return dialog->reject();
    // Both flags start true and are ANDed, so a single prompt without hidden echo or without the
    // case note turns them false for good.
    passwordHidden = passwordHidden && edit->echoMode() == QLineEdit::Password;
    bool note = false;
    for (QLabel* label : dialog->findChildren<QLabel*>())
      note = note || label->text() == "Note: Password is case sensitive";
    passwordNoteSeen = passwordNoteSeen && note;
    edit->setText(text);
    auto* ok = dialog->findChild<QAbstractButton*>("1");
    if (ok) ok->click();
    else dialog->reject();
  });
}

void ModalAnswers::AddPasswordCancel() {
  Add([](QDialog* dialog) {
    auto* cancel = dialog->findChild<QAbstractButton*>("2");
    if (cancel) cancel->click();
    else dialog->reject();
  });
}

void ModalAnswers::AddBoxButton(const QString& buttonText) {
  Add([this, buttonText](QDialog* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box) return dialog->reject();
    texts << box->text();
    // remove('&') strips the mnemonic marker, so "&No" is recorded and compared as "No".
    defaultButtons << (box->defaultButton() ? box->defaultButton()->text().remove('&') : QString());
    for (QAbstractButton* b : box->buttons()) {
      if (b->text().remove('&') == buttonText) return b->click();
    }
    box->reject();
  });
}

void ModalAnswers::AddBoxReturn() {
  Add([this](QDialog* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box) return dialog->reject();
    texts << box->text();
    defaultButtons << (box->defaultButton() ? box->defaultButton()->text().remove('&') : QString());
    QTest::keyClick(box, Qt::Key_Return);
    // If Return did not close the box, it is rejected so the nested loop still ends.
    if (box->isVisible()) box->reject();
  });
}

void ModalAnswers::Poll() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  // m_last stops a dialog that is still visible after its answer from being answered again on
  // later ticks. It turns null once that dialog is destroyed.
  if (!dialog || dialog == m_last || !dialog->isVisible()) return;
  m_last = dialog;
  titles << dialog->windowTitle();
  const QCursor* cursor = QApplication::overrideCursor();
  cursors << (cursor ? int(cursor->shape()) : -1);
  if (m_answers.empty()) {
    ++unexpected;
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) texts << box->text();
    dialog->reject();
    return;
  }
  auto answer = std::move(m_answers.front());
  m_answers.pop_front();
  answer(dialog);
}

}  // namespace testui
