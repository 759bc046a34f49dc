#include "KeySequence.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace keysequence {

namespace {

struct Command {
    const char *name;
    Qt::Key english;
    Qt::Key french;
};

// The access letters of the commands the sequences use, as the screens caption them.
const Command commandKeys[] = {
    {"find", Qt::Key_F, Qt::Key_T},      // the order search's and the order screen's Find
    {"select", Qt::Key_S, Qt::Key_S},    // the order search's Select, the product search's Select Product
    {"close", Qt::Key_C, Qt::Key_F},     // Close of every screen
    {"save", Qt::Key_V, Qt::Key_E},      // the order, customer and product screens' Save
    {"yes", Qt::Key_Y, Qt::Key_O},       // the save question
    {"no", Qt::Key_N, Qt::Key_N},
    {"ok", Qt::Key_O, Qt::Key_O},        // the item screen's OK
    {"add", Qt::Key_A, Qt::Key_A},       // the order screen's Add item, the invoice screen's Add an order
    {"modify", Qt::Key_M, Qt::Key_M},    // the order screen's Modify item
    {"customer", Qt::Key_W, Qt::Key_unknown},  // the order screen's New customer (English only)
    {"new", Qt::Key_N, Qt::Key_N},       // the customer screen's New, the item screen's New Product
    {"deleteItem", Qt::Key_E, Qt::Key_R},  // the order screen's Delete item
};

Qt::Key namedKey(const QString &name)
{
    static const std::pair<const char *, Qt::Key> keys[] = {
        {"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},   {"Esc", Qt::Key_Escape}, {"Down", Qt::Key_Down},
        {"Up", Qt::Key_Up},        {"BS", Qt::Key_Backspace}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
    for (const auto &[text, key] : keys) {
        if (name == QLatin1String(text))
            return key;
    }
    return Qt::Key_unknown;
}

// The order opened from the search, the program settled after Find and after Select. Order 10 of
// Adams holds Soap x2, Lotion x1 (a credit) and Cream x1; orders 11-13 have no lines.
const QString open10 = QStringLiteral("t:10 !find | !select | ");
const QString open11 = QStringLiteral("t:11 !find | !select | ");
// Then the charge box (2.50) has the focus, as the user's click left it.
const QString inTheCharge = open10 + QStringLiteral("#txtProcessingCharge | ");

} // namespace

std::vector<Step> parse(const QString &sequence, const QString &language)
{
    std::vector<Step> steps;
    const bool french = language == u"french";
    for (const QString &word : sequence.split(u' ', Qt::SkipEmptyParts)) {
        Step step;
        if (word == u"|") {
            step.kind = Step::Kind::Settle;
            step.together = false;
        } else if (word.startsWith(u'#') || word.startsWith(u'@') || word.startsWith(u'*')) {
            step.kind = word.startsWith(u'@') ? Step::Kind::Focus : Step::Kind::Click;
            step.together = word.startsWith(u'*');
            step.control = word.mid(1);
        } else if (word.startsWith(QLatin1String("t:"))) {
            for (const QChar c : word.mid(2)) {
                Step typed;
                if (c == u'^')
                    typed.key = Qt::Key_Dead_Circumflex;
                else
                    typed.character = c;
                steps.push_back(typed);
            }
            continue;
        } else if (word.startsWith(u'!')) {
            const auto found = std::find_if(std::begin(commandKeys), std::end(commandKeys),
                                            [&](const Command &c) { return word.mid(1) == QLatin1String(c.name); });
            if (found == std::end(commandKeys) || (french ? found->french : found->english) == Qt::Key_unknown)
                throw std::invalid_argument("no command key " + word.toStdString() + " in " + language.toStdString());
            step.key = french ? found->french : found->english;
            step.modifiers = Qt::AltModifier;
        } else if (word.size() == 3 && word[1] == u'+') {
            const QChar k = word[2].toUpper();
            step.key = Qt::Key(k.unicode());
            step.modifiers = word[0] == u'A' ? Qt::AltModifier
                             : word[0] == u'C' ? Qt::ControlModifier
                                               : Qt::GroupSwitchModifier;
        } else {
            step.key = namedKey(word);
            if (step.key == Qt::Key_unknown)
                throw std::invalid_argument("no key " + word.toStdString());
        }
        steps.push_back(step);
    }
    return steps;
}

std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.name << " [" << (c.keyboard.layout ? c.keyboard.layout : "us") << ", " << c.keyboard.language
               << ", from the " << (c.start == Start::Search ? "order search" : "invoice screen") << "]: "
               << c.sequence.toStdString();
}

std::vector<Case> roads()
{
    return {
        // Modify item, its quantity, OK, a new charge and Save, the charge box focused: a wrong
        // charge was stored (312.00, 0.15, 0.12, 3.2) or Ctrl+A was lost and Save refused
        // "3,113,12".
        {"modifyOkNewChargeSaveFrench", Start::Search, frFrench,
         inTheCharge + QStringLiteral("!modify t:4 !ok C+a t:3,12 !save"), QStringLiteral("10:101x2n 10:102x1y 10:103x4n"),
         {}, QStringLiteral("3.12")},
        {"modifyOkNewChargeSaveCanadianFrench", Start::Search, caFrench,
         inTheCharge + QStringLiteral("!modify t:4 !ok C+a t:3,12 !save"), QStringLiteral("10:101x2n 10:102x1y 10:103x4n"),
         {}, QStringLiteral("3.12")},
        {"modifyOkNewChargeSaveEnglish", Start::Search, usEnglish,
         inTheCharge + QStringLiteral("!modify t:4 !ok C+a t:3.12 !save"), QStringLiteral("10:101x2n 10:102x1y 10:103x4n"),
         {}, QStringLiteral("3.12")},
        // The same keys, then a click into the invoice message and more typing: the click overtook
        // the keys before it ("3.17xy" in one box or the other).
        {"modifyOkNewChargeThenClickTheMessage", Start::Search, usEnglish,
         inTheCharge + QStringLiteral("!modify t:4 !ok C+a t:3.17 *txtInvoiceMessage t:xy"), {},
         {QStringLiteral("txtInvoiceMessage=xy"), QStringLiteral("txtProcessingCharge=3.17")}},
        {"modifyOkNewChargeThenClickTheMessageFrench", Start::Search, frFrench,
         inTheCharge + QStringLiteral("!modify t:4 !ok C+a t:3,17 *txtInvoiceMessage t:xy"), {},
         {QStringLiteral("txtInvoiceMessage=xy"), QStringLiteral("txtProcessingCharge=3,17")}},
        // A click on Modify item, then the quantity and OK: the "4" went to the charge box.
        {"clickModifyThenQuantityAndOk", Start::Search, usFrench, inTheCharge + QStringLiteral("*cmdEditProduct t:4 !ok !save"),
         QStringLiteral("10:101x2n 10:102x1y 10:103x4n"), {}, QStringLiteral("2.5")},
        // A digit typed with each command that goes back to the order search: it was lost.
        {"closeThenADigitInTheSearch", Start::Search, usEnglish, open10 + QStringLiteral("!close t:2"), {},
         {QStringLiteral("txtOrderCode=102")}},
        {"findThenADigitInTheSearch", Start::Search, usEnglish, open10 + QStringLiteral("!find t:2"), {},
         {QStringLiteral("txtOrderCode=102")}},
        {"yesThenADigitInTheSearch", Start::Search, usEnglish,
         inTheCharge + QStringLiteral("C+a t:3 !close | !yes t:2"), {}, {QStringLiteral("txtOrderCode=102")}, {}, true},
        {"noThenADigitInTheSearch", Start::Search, usFrench,
         inTheCharge + QStringLiteral("C+a t:3 !close | !no t:2"), {}, {QStringLiteral("txtOrderCode=102")}, {}, true},
        // Find or New with a change, Yes, then a digit or a name at once: it went into the box Yes
        // was about to save ("32" stored as the charge).
        {"findYesThenADigitInTheSearch", Start::Search, usEnglish,
         inTheCharge + QStringLiteral("C+a t:3 !find | !yes t:2"), {}, {QStringLiteral("txtOrderCode=102")},
         QStringLiteral("3"), true},
        {"newYesThenADigitInTheNewOrder", Start::Search, usEnglish, inTheCharge + QStringLiteral("C+a t:3 !new | !yes t:2"),
         {}, {QStringLiteral("OrderDetail (active); focus cboCustomer")}, QStringLiteral("3"), true},
        // Modify item's quantity and OK, then a new charge: "3.17" went to the customer box.
        {"modifyOkThenANewChargeEnglish", Start::Search, usEnglish,
         inTheCharge + QStringLiteral("!modify t:4 !ok C+a t:3.17"), {}, {QStringLiteral("txtProcessingCharge=3.17")}},
        {"modifyOkThenANewCharge", Start::Search, usFrench,
         inTheCharge + QStringLiteral("!modify t:4 !ok C+a t:3,17"), {}, {QStringLiteral("txtProcessingCharge=3,17")}},
        // A product number typed right after OK of a new line, which keeps the item screen open for
        // the next one: "1102" for "102".
        {"okThenTheNextProductNumber", Start::Search, usEnglish,
         open11 + QStringLiteral("!add t:101 Enter t:3 !ok t:102 Enter t:2 !ok !close"),
         QStringLiteral("10:101x2n 10:102x1y 10:103x1n 11:101x3n 11:102x2n")},
        {"okThenTheNextProductNumberFrench", Start::Search, frFrench,
         open11 + QStringLiteral("!add t:101 Enter t:3 !ok t:102 Enter t:2 !ok !close"),
         QStringLiteral("10:101x2n 10:102x1y 10:103x1n 11:101x3n 11:102x2n")},
        // The invoice screen's Add an order and an order number, four rounds (each ends at the
        // message that says what was added).
        {"addAnOrderAndItsNumberFourTimes", Start::Invoice, usEnglish,
         QStringLiteral("!add t:10 !find !select | Enter !add t:11 !find !select | Enter !add t:12 !find !select | "
                        "Enter !add t:13 !find !select | Enter")},
        {"addAnOrderAndItsNumber", Start::Invoice, usFrench, QStringLiteral("!add t:12 !find !select | Enter")},
        // A dead key with Add item's Alt+letter.
        {"deadKeyWithAddItemCanadianFrench", Start::Search, caFrench, open11 + QStringLiteral("!add t:a^eb"), {},
         {QStringLiteral("txtProductId=a\u00eab")}},
        {"deadKeyWithAddItemFrench", Start::Search, frFrench, open11 + QStringLiteral("!add t:a^eb"), {},
         {QStringLiteral("txtProductId=a\u00eab")}},
        // What AltGr types, with New customer's Alt+letter.
        {"altGrWithNewCustomer", Start::Search, frEnglish, open11 + QStringLiteral("!customer t:Dunn G+0 t:b")},
        // A customer saved, then New and the next one's name.
        {"saveThenNewThenAName", Start::Search, usEnglish,
         open11 + QStringLiteral("!customer t:Dunn !save !new t:Eve !close !no")},
        // After OK on a modified line the grid's current line is that line: Down and Modify item
        // then modify the next line.
        {"downThenModifyAfterOk", Start::Search, usEnglish,
         open10 + QStringLiteral("@gridItems | !modify C+a t:4 !ok Down !modify C+a t:5 !ok"),
         QStringLiteral("10:101x4n 10:102x5y 10:103x1n")},
        // The customer commands (cCustomer_LoadThen and its callers): a key typed as the customer
        // screen closes went into the box New customer's next step then filled ("x" lost).
        {"newCustomerSelectThenAKeyInTheOrder", Start::Search, usEnglish,
         open11 + QStringLiteral("!customer t:Dunn !save !select t:x"), {}, {QStringLiteral("cboCustomer=Dunnx")}},
        // The product commands of the item screen (cProduct_FindThen, cProduct_LoadThen), with a key
        // typed at once as their screen closes. Retrieve of a number in no product of the campaign
        // opens the product search; a product chosen there, the quantity went into the number box
        // the found product then overwrote.
        {"retrieveFindChooseThenTheQuantity", Start::Search, usEnglish,
         open11 + QStringLiteral("!add t:999 Enter | C+a t:102 Enter !select t:5 !ok"),
         QStringLiteral("10:101x2n 10:102x1y 10:103x1n 11:102x5n")},
        // New Product: the product made and saved there, and OK: its line was not stored.
        {"newProductSaveCloseThenOk", Start::Search, usEnglish,
         open11 + QStringLiteral("!add !new | t:77 Tab t:3.5 @txtProductDesc t:Salts !save !close !ok"), {},
         {QStringLiteral("gridItems=line 1/1 1|2005-01||000077|Salts|1|3.50")}},
        // The product screen's New with a change to a saved product (Product_ConfirmSaveChangesThen),
        // Yes, and a number at once: it went into the description Yes stored ("Oil5").
        {"productNewYesThenANumber", Start::Search, usEnglish,
         open11 + QStringLiteral("!add !new | t:77 Tab t:3.5 @txtProductDesc t:Salts !save | C+a t:Oil !new | Enter t:5"),
         {}, {QStringLiteral("'Oil'"), QStringLiteral("txtProductDesc=;"), QStringLiteral("txtProductNumber=5;")}},
        // The order screen's commands that go on once a screen or question they opened has closed
        // (Add item and Modify item after the item screen, Delete item after its question, Close
        // after the erase question of an order without lines): a Close typed right after the
        // closing key was refused as the command still ran, a digit went to the closing screen.
        {"modifyOkThenCloseThenADigitInTheSearch", Start::Search, usEnglish,
         open10 + QStringLiteral("!modify t:4 !ok !close t:2"), QStringLiteral("10:101x2n 10:102x1y 10:103x4n"),
         {QStringLiteral("txtOrderCode=102")}},
        {"addOkCloseThenCloseThenADigitInTheSearch", Start::Search, usFrench,
         open11 + QStringLiteral("!add t:101 Enter t:3 !ok !close !close t:2"),
         QStringLiteral("10:101x2n 10:102x1y 10:103x1n 11:101x3n"), {QStringLiteral("txtOrderCode=112")}},
        {"deleteItemYesThenCloseThenADigitInTheSearch", Start::Search, usEnglish,
         open10 + QStringLiteral("@gridItems | !deleteItem | !yes !close t:2"), QStringLiteral("10:102x1y 10:103x1n"),
         {QStringLiteral("txtOrderCode=102")}},
        {"eraseQuestionNoThenADigitInTheSearch", Start::Search, usFrench, open11 + QStringLiteral("!close | !no t:2"),
         {}, {QStringLiteral("txtOrderCode=112")}},
    };
}

} // namespace keysequence
