/*
 * Builds the Options dialog over the browser document and the program settings. Every drop-down is
 * filled in case-insensitive sorted order, so a stored index means a position in that sorted list.
 * Language and its default box write the settings as soon as they change. JPEG quality, size,
 * format and scene are written by accept(), which then applies the chosen scene's preset to the
 * document's AutoImage settings. The size slider snaps through browser::SizeSliderMoved and
 * selects the matching size mode; Advanced Options edits the AutoImage settings directly in a
 * nested dialog.
 */
#include "browser/ui/dialogs/dlg_auto_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/batch/scene_presets.h"
#include "browser/ui/dialogs/dlg_auto_color_options.h"
#include "dialogs/ui/control_fit.h"
#include "dialogs/ui/dialog_controls.h"

namespace browser {

namespace {

// The size slider's value as shown beside it.
QString SizeText(int percent) { return QStringLiteral("%1 %").arg(percent); }

// A drop-down list that sorts its entries as it receives them, without regard to case:
// the stored indices are positions in that order.
QComboBox* SortedCombo(QWidget* parent, const char* id, const char* name, QStringList entries) {
  // stable_sort keeps entries that differ only in case in the order they were given.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  auto* combo = dialogs::Identify(new QComboBox(parent), id, name);
  combo->addItems(entries);
  return combo;
}

template <std::size_t N>
QStringList Entries(const std::array<std::string_view, N>& names) {
  QStringList list;
  // fromUtf8 takes the view's length, so the names need no terminating null.
  for (std::string_view name : names) list << QString::fromUtf8(name.data(), static_cast<int>(name.size()));
  return list;
}

}  // namespace

DlgAutoOptions::DlgAutoOptions(CDabrinDoc& doc, settings::ProgramSettings& settings, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_settings(settings) {
  setWindowTitle("Options");
  setAccessibleName(windowTitle());

  // Sorted, this list reads All Scenes, Indoor, Night, Outdoor, Portrait, User Defined.
  m_pScene = SortedCombo(this, "1040", "Scene",
                         {"All Scenes", "Indoor", "Outdoor", "Night", "Portrait", "User Defined"});
  m_pSize = SortedCombo(this, "1041", "Size", Entries(kSizeModeNames));
  m_pFormat = SortedCombo(this, "1042", "File Format", Entries(kOutputFormatNames));
  m_pLanguage = SortedCombo(this, "1043", "Language", Entries(kLanguageNames));
  QStringList qualities;
  for (int i = 0; i < kJpegQualityEntries; ++i)
    qualities << QString::number(JpegQualityFromIndex(i)).rightJustified(3, QLatin1Char(' '));
  m_pQuality = SortedCombo(this, "1044", "JPEG Quality", qualities);
  m_pQualityWord = dialogs::Identify(new QLineEdit(this), "1072", "JPEG Quality");
  m_pQualityWord->setReadOnly(true);
  m_pDefaultLanguage = dialogs::Identify(new QCheckBox("Set as Default Language", this), "1049",
                                         "Set as Default Language");
  m_pSizeSlider = dialogs::Identify(new QSlider(Qt::Horizontal, this), "1046", "Size");
  // Percent of the pixel count, 0 to 200; the starting value is clamped to the same range below.
  m_pSizeSlider->setRange(0, 200);

  auto* form = new QFormLayout;
  form->addRow("Scene", m_pScene);
  form->addRow("Size", m_pSize);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(m_pSizeSlider, 1);
  // The slider's percentage of the pixel count, as a number.
  m_pSizeValue = dialogs::SliderValueLabel(m_pSizeSlider, SizeText);
  sizeRow->addWidget(m_pSizeValue);
  form->addRow("", sizeRow);
  form->addRow("File Format", m_pFormat);
  auto* qualityRow = new QHBoxLayout;
  qualityRow->addWidget(m_pQuality);
  qualityRow->addWidget(m_pQualityWord);
  form->addRow("JPEG Quality", qualityRow);
  form->addRow("Language", m_pLanguage);
  form->addRow("", m_pDefaultLanguage);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  auto* advanced = dialogs::AddDialogButton(buttons, "Advanced Options ...", "1036", QDialogButtonBox::ActionRole);
  dialogs::AddDialogButton(buttons, "OK", "1", QDialogButtonBox::AcceptRole)->setDefault(true);
  dialogs::AddDialogButton(buttons, "Cancel", "2", QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);

  // The document's and the settings' current values.
  m_pScene->setCurrentIndex(std::clamp(m_doc.SceneIndex(), 0, kSceneUserDefined));
  // A value the list does not offer (BMP under its own name, 5) shows no entry and is
  // kept by OK.
  auto select = [](QComboBox* combo, int index) { combo->setCurrentIndex(index < combo->count() ? index : -1); };
  select(m_pSize, m_doc.Output().sizeMode);
  select(m_pFormat, m_doc.Output().outputFormat);
  m_pLanguage->setCurrentIndex(LanguageIndex(m_settings.language));
  m_pDefaultLanguage->setChecked(m_settings.setLanguage == "1");
  m_pQuality->setCurrentIndex(JpegQualityIndex(m_settings.jpegQuality));
  // Called once by hand, because the connection to the quality list is only made further down,
  // after the starting index is set.
  QualityChosen();
  // setValue runs before the valueChanged connection, so the starting value is neither snapped nor
  // turned into a size mode.
  m_nSizePercent = std::clamp(m_doc.Output().sizePercent, 0, 200);
  m_pSizeSlider->setValue(m_nSizePercent);

  // These connections come after the starting values, so filling the controls writes nothing; from
  // here on each change is stored at once, and Cancel does not undo it.
  connect(m_pLanguage, &QComboBox::currentIndexChanged, this,
          [this] { m_settings.language = m_pLanguage->currentText().toStdString(); });
  connect(m_pDefaultLanguage, &QCheckBox::toggled, this,
          [this](bool on) { m_settings.setLanguage.assign(1, on ? '1' : '0'); });
  connect(m_pQuality, &QComboBox::currentIndexChanged, this, &DlgAutoOptions::QualityChosen);
  connect(m_pSizeSlider, &QSlider::valueChanged, this, &DlgAutoOptions::SizeSliderMoved);
  connect(advanced, &QPushButton::clicked, this, &DlgAutoOptions::OpenAdvanced);
  connect(buttons, &QDialogButtonBox::accepted, this, &DlgAutoOptions::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DlgAutoOptions::QualityChosen() {
  const int index = m_pQuality->currentIndex();
  // No selection (-1) leaves the word box empty.
  const std::string_view word = index < 0 ? std::string_view() : JpegQualityWord(JpegQualityFromIndex(index));
  m_pQualityWord->setText(QString::fromUtf8(word.data(), static_cast<int>(word.size())));
}

void DlgAutoOptions::SizeSliderMoved(int position) {
  // Customised unless the helper picks another mode for the snapped position.
  int mode = photofile::kSizeCustomised;
  const int snapped = browser::SizeSliderMoved(position, mode);
  if (snapped != position) {
    // Blocked so that setting the snapped value does not call this method again.
    const QSignalBlocker quiet(m_pSizeSlider);
    m_pSizeSlider->setValue(snapped);
    m_pSizeValue->setText(SizeText(snapped));  // the label heard the unsnapped value
  }
  m_nSizePercent = snapped;
  // The size list follows the slider to the mode the helper chose.
  m_pSize->setCurrentIndex(mode);
}

void DlgAutoOptions::OpenAdvanced() {
  // Hand-set values are no scene: OK must not overwrite them with a preset.
  m_pScene->setCurrentIndex(kSceneUserDefined);
  // Works on the document's settings themselves, so its OK takes effect even if this dialog is
  // cancelled afterwards.
  DlgAutoColorOptions advanced(m_doc.AutoSettings(), this);
  advanced.exec();
}

void DlgAutoOptions::accept() {
  // A list left without a selection keeps the stored value; the size and format lists below are
  // guarded the same way.
  if (m_pQuality->currentIndex() >= 0) m_settings.jpegQuality = JpegQualityFromIndex(m_pQuality->currentIndex());
  photofile::OutputOptions& output = m_doc.Output();
  output.sizePercent = m_nSizePercent;
  // The scene is set before the preset is applied, so ApplyScenePreset reads the newly chosen
  // scene.
  m_doc.SetSceneIndex(m_pScene->currentIndex());
  if (m_pSize->currentIndex() >= 0) output.sizeMode = m_pSize->currentIndex();
  if (m_pFormat->currentIndex() >= 0) output.outputFormat = m_pFormat->currentIndex();
  ApplyScenePreset(m_doc.SceneIndex(), m_doc.AutoSettings());
  QDialog::accept();
}

}  // namespace browser
