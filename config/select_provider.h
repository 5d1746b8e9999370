// SelectProvider: "Zuweisung eines Providers zu einer Vorwahl" — an area code (digits, up to
// 99) and the provider chosen for it from the names library's providers, led by
// "<Standard>". "OK" closes only with an area code.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace config {

struct ProviderAssignment {
    std::string areaCode;
    std::string providerName;
};

class SelectProvider : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLongestAreaCode = 99;  // in characters

    // `providerNames` as the list shows them; the preset's provider is selected. A preset
    // provider the list does not know (a number without a name) is added, so that "OK"
    // keeps it.
    SelectProvider(QWidget* parent, const std::vector<std::string>& providerNames,
                   const ProviderAssignment& preset);

    QLineEdit* areaCodeField() const { return areaCode_; }
    QComboBox* providerList() const { return providers_; }
    ProviderAssignment assignment() const;

    void accept() override;

private:
    QLineEdit* areaCode_;
    QComboBox* providers_;
};

// The number stored for a provider chosen by name: empty for "<Standard>", and a name the
// names library does not know (a stored number shown as it is) stays as it is.
std::string providerNumberOf(const std::string& providerName, const std::string& programDirectory);

}  // namespace config
