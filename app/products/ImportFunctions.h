#pragma once

#include <QString>

#include <cstdint>

// The catalogue import shared by the import screen's three ways: the import of a campaign product
// file, the check whether a campaign already has products, and the copy of one campaign's
// products into another. Each way stores its products in one transaction: all of them, or none
// when the file is refused or the user cancels an error box. Messages go through the UI service
// in the working language of gPreference(). User-interface thread only.
namespace products {

class ImportProgress;

enum class ImportOutcome : std::uint8_t {
    Imported = 0,  // every product stored (possibly none, for an empty copy)
    Refused,       // the file is missing, empty or not a product file; the user was told
    Cancelled,     // the user cancelled an error box; nothing was stored
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Refused;
    int count = 0;  // products stored
};

/// Imports every product of the campaign product file at `path` (blanks around it ignored).
/// The file is read a product at a time (ProductFileReader.h) and each product stored as it is
/// read, all in one transaction (dbImportProducts): "Imported:  <n>" on the status after each,
/// then the completion message with the count. A file that cannot be read or holds no product,
/// a line with too few fields, a product number that is not a number or a price the product
/// screen would refuse refuses the file with a message that names `shownName` (the path when
/// empty) and the line, and the transaction is rolled back: nothing is stored. Memory does not
/// grow with the file. Cancel in the data-access error box stores nothing and
/// says so. On refusal and cancel `progress` hears importFailed(); the last product stored stays
/// in gProduct().
ImportResult ImportFile(const QString &path, ImportProgress &progress, const QString &shownName = QString());

/// "yes" when the campaign (blanks around it removed) has a product other than the reserved
/// product 1, "no" when it has none, "" after a cancelled error box.
QString fCheckCampaign(const QString &campaign);

/// Copies every product of campaign `source` (dbExportProductID) into campaign `destination`
/// (blanks around it removed): the same texts, the product's own tax flags, a new key; Units
/// stays empty. One transaction, with "Imported:  <n>" on the status after each product; Cancel
/// in an error box (of the read or of the insertion) stores none and says so. An empty source
/// stores nothing and is Imported. The caller checks that the destination comes later and shows
/// the completion message.
ImportResult copyCampaignProducts(const QString &source, const QString &destination, ImportProgress &progress);

/// "Imported:" in English (working language "english" in any case), else "Importé:".
QString importedStatus();

} // namespace products
