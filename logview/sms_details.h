// TLogViewInfoSMS: "Nähere Informationen:" — one sms.log line in full, with the message
// text that the list leaves out.
#pragma once

#include <QDialog>

#include "logview/core/notification_log.h"

namespace logview {

class TLogViewInfoSMS : public QDialog {
    Q_OBJECT

public:
    TLogViewInfoSMS(QWidget* parent, const SmsDetails& details);

    // The text shown beside a caption ("Datum:", "Netz: ", ...).
    QString shownText(const QString& caption) const;
};

}  // namespace logview
