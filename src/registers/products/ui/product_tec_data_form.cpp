/*
 * A record screen over the product table for technical data. The drawing and picture buttons store
 * the chosen file as an address made by LocalToUrl, while the folder button stores the chosen path
 * as it is. The picture label converts the picture field back with UrlToLocal and loads the file.
 * It is redrawn when the current row changes, on show and after each file choice.
 */
#include "registers/products/ui/product_tec_data_form.h"

#include "comm/web_folders.h"
#include "db/database_module.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/settings_store.h"
#include "registers/products/product_registers.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/related_lists.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::products::ui {

namespace {

// The DOC_LOCAL setting of the standard section is the start folder for the file dialogs, and for
// the folder chooser when the product has no folder yet.
QString docLocal() { return ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("DOC_LOCAL")); }

}  // namespace

ProductTecDataForm::ProductTecDataForm(db::DatabaseModule& dm, QWidget* parent)
    : RecordForm(ProductTechnicalRegister(), dm.ProductTable(), Commands{false, true, true}, parent), dm_(dm) {
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Picture"));
  picture_->setAlignment(Qt::AlignCenter);
  addContent(picture_);
  auto* documents = new QPushButton(QStringLiteral("Dokumenter"), this);
  addContent(documents);
  connect(documents, &QPushButton::clicked, this, [this] {
    // A current id of 0 means there is no record, and no list is opened.
    if (const qint64 id = dataset().currentId())
      bedrivo::ui::ShowRelatedList(QStringLiteral("documents"), QStringLiteral("document.productid=%1").arg(id),
                                   QStringLiteral("Dokument til varenr. ") +
                                       dataset().value(QStringLiteral("productcode")).toString());
  });
  connect(fieldButton(QString::fromUtf8(kDrawingButton)), &QToolButton::clicked, this,
          [this] { chooseFile(QStringLiteral("drawing"), QString()); });
  connect(fieldButton(QString::fromUtf8(kPictureButton)), &QToolButton::clicked, this,
          [this] { chooseFile(QStringLiteral("picture"), QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif)")); });
  connect(fieldButton(QString::fromUtf8(kFolderButton)), &QToolButton::clicked, this, [this] {
    const QString current = dataset().value(QStringLiteral("folder")).toString();
    const QString chosen = bedrivo::ChooseFolder(current.isEmpty() ? docLocal() : current);
    // After setValue succeeds, binder().load() copies the dataset's values back into the screen's
    // fields, so the new folder appears at once.
    if (!chosen.isEmpty() && dataset().setValue(QStringLiteral("folder"), chosen)) binder().load();
  });
  connect(&dataset(), &db::Dataset::currentChanged, this, &ProductTecDataForm::showPicture);
}

void ProductTecDataForm::chooseFile(const QString& field, const QString& filter) {
  const QString file = QFileDialog::getOpenFileName(this, QString(), docLocal(), filter);
  // An empty name means the dialog was cancelled, and nothing changes.
  if (file.isEmpty()) return;
  const std::optional<QString> address = comm::LocalToUrl(file, false);
  if (!address) return;  // the set-up message has been shown
  if (dataset().setValue(field, *address)) binder().load();
  // Also runs after a drawing is chosen; it only re-reads the picture field.
  showPicture();
}

void ProductTecDataForm::showPicture() {
  const QString picture = dataset().value(QStringLiteral("picture")).toString();
  PushSection(QString::fromLatin1(kStandardSection));
  const bool useImages = ReadBool(QStringLiteral("DOC_URL_USEIMAGES"));
  ResetSection();
  picture_->clear();
  // The label is visible whenever the field holds an address, even when images are off or no
  // pixmap loads, in which case it stays empty.
  picture_->setVisible(!picture.isEmpty());
  // No loading happens while the form is hidden; showEvent calls this again once it is shown.
  if (picture.isEmpty() || !useImages || !isVisible()) return;
  const std::optional<QString> local = comm::UrlToLocal(picture, false);
  if (!local || !QFileInfo::exists(*local)) return;
  const QPixmap pm(*local);
  // Scaled to fit 320 by 240 with the aspect ratio kept, so a 1600 by 900 image becomes 320 by
  // 180.
  if (!pm.isNull()) picture_->setPixmap(pm.scaled(320, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ProductTecDataForm::showEvent(QShowEvent* e) {
  // The base show runs first, so the form counts as visible and showPicture goes on to load the
  // image.
  RecordForm::showEvent(e);
  showPicture();
}

}  // namespace bedrivo::products::ui
