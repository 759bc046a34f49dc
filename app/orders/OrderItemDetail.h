#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "platform/basic/Language.h"
#include "platform/ui/ScreenEvents.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class OrderItemObject;
class ProductObject;

namespace shell {
class CloseRule;
}
namespace ui {
class LeaveChecks;
}

namespace orders {

/// The order item screen: one line of the open order (shell::gOrderItem()) in three steps. Step 1
/// names the product by number or description in a campaign (cmdProduct retrieves it, cmdNewProduct
/// creates one through the product screen); step 2 (frmDetail) shows the product and takes price,
/// quantity, page, discount and the two tax rates; step 3 (frmAction) chooses to add the line,
/// credit it, or move it to the customer's order of the next campaign (optShort). OK commits
/// (mAddProduct, or orders::mShortProduct for the short action); Close leaves.
///
/// Two modes: update mode while optAdd's caption reads "Update" or "Mettre à jour" (the order
/// screen's modify command sets it; the line's product, number and campaign are then locked and
/// the line keeps its own product), add mode otherwise (steps 2 and 3 stay disabled until a
/// product is retrieved; after a stored line the screen is cleared for the next one).
///
/// One instance at a time, reached through orderItemDetail(), shown modally over the order screen
/// and unloaded when it closes. The screen is built from the line once, on its first activation;
/// later activations (a product screen closing over it) keep what it shows. The numeric boxes are
/// checked when they lose the focus and again before OK commits; only what the user typed is
/// checked: a price or discount box still showing the stored line's own value is taken as stored
/// (every decimal, and on a line that keeps its kind the sign). The action decides the line's
/// kind: a sale (Update, Add, the back order) is stored at the magnitude of the price shown, a
/// credit at its magnitude with the credit flag; only a sale stored at a negative price and left
/// untouched keeps its sign. A failure shows its message in the working language, takes the
/// focus back and turns the box red. OK, Retrieve and New Product first
/// settle the box the user was in (ui::LeaveChecks): a refusal stops them. Failures of the transfers show the
/// standard error box under "prjOrder.OrderItemDetail.<name>". User-interface thread only.
class OrderItemDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit OrderItemDetail(QWidget *parent = nullptr);
    ~OrderItemDetail() override;

    void formLoad() override;
    void formActivate() override;
    /// Close, Esc and the close box: the save question when what OK would store differs from the
    /// line as it was last shown, stored or retrieved (Yes commits it as OK does; Cancel or a
    /// refused commit keeps the screen), then the line record is dropped. A list entry chosen
    /// again, an option clicked back or a value typed back is no change.
    bool formQueryUnload() override;

    /// True while optAdd's caption reads "Update" or "Mettre à jour".
    bool isUpdateMode() const;
    /// What the order screen sets before showing the screen: a new line (optAdd chosen, optShort
    /// disabled) or the selected line in update mode (optAdd chosen and captioned in the working
    /// language, optShort enabled).
    void prepareNewLine();
    void prepareUpdate();

    // ---- Line transfers (OrderItemDetailTransfer.cpp) ----------------------------------------
    /// The retrieved product gProduct() into the line, with the discount on the screen and the
    /// order's rates; enables steps 2 and 3.
    void Item_ProductTOObject();
    /// The line onto the screen; a product with a quantity special shows its notice.
    void Item_ObjectToScreen();
    /// The screen into the line for order `orderNumber`, with the pricing rules. False when a box
    /// could not be read (its error box was cancelled); the line is then not to be stored.
    bool Product_To_Item(const QString &orderNumber);
    /// The tax labels take the settings' tax names.
    void SystemInfo_ToScreen();

    // ---- Loading (OrderItemDetail.cpp) -------------------------------------------------------
    /// Empties the screen for a new line: the customer's default discount and the order's rates.
    void ClearScreen();

    // ---- Field checks (OrderItemDetailChecks.cpp): true when the box passed ---------------------
    bool txtDiscount_LostFocus();
    bool txtGST_LostFocus();
    bool txtPage_LostFocus();
    bool txtPrice_LostFocus();
    bool txtPST_LostFocus();
    bool txtQty_LostFocus();

    // ---- Commands (OrderItemDetailCommands.cpp) ----------------------------------------------
    void cmdProduct_Click();
    void cmdNewProduct_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    /// What mAddProduct reads.
    QString productNumberText() const;
    QString campaignText() const;
    /// The product number, price, quantity, both rates and description all hold text. Otherwise
    /// says which is missing in the working language (a rate with its box's own message; a product
    /// without a description in it is to be given one on the product screen), puts the focus on
    /// that box and marks it; false. Every action (add, credit, back order) runs it before
    /// anything is written.
    bool checkRequiredFields();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout and mode (OrderItemDetail.cpp)
    void buildLayout();
    QGroupBox *buildSelectFrame();
    QGroupBox *buildDetailFrame();
    QGroupBox *buildActionFrame();
    void orderTabStops();
    void connectControls();
    void setLineStepsEnabled(bool enabled);
    /// The discount box takes no amount while the type is "None": it is locked and shows 0, so
    /// nothing typed there is dropped unseen.
    void lockDiscountForType(int type);
    void applyMode();
    /// A product whose description marks it "(Shorted)" (any case) may go straight to the
    /// next campaign, in add mode too.
    void offerShortForShortedProduct();
    /// What a check marked refused goes with the line it checked: every box of the line unmarked.
    void unmarkLineBoxes();
    // Field checks (OrderItemDetailChecks.cpp)
    bool checkNumber(QLineEdit &box, const char *fill, const char *english, const char *french);
    /// The box's text under its number rule: the price an amount (shown negative on a credit
    /// line), the quantity a whole number the
    /// line can hold, the rates 0 to 100, the discount a percentage (0 to 100) or an amount by its
    /// type. A blank price, quantity or rate is left to the commit, which needs one.
    bool holdsItsNumber(const QLineEdit &box) const;
    /// An amount discount takes at most the line's gross (price times quantity), a credit line's
    /// as much as a sale's (its price, shown negative, counts without its sign); true while the
    /// price or quantity cannot be read yet (their own checks speak for them).
    bool discountWithinGross() const;
    /// Shows the message, takes the focus back to `box` and marks it refused; false.
    bool refuseBox(QLineEdit &box, const char *english, const char *french);
    /// Runs the checks of the boxes the line reads as numbers; false at the first refusal.
    bool checkDetailFields();
    /// True while the price box holds the line's price as it was shown (stored or retrieved) and
    /// that price is a number money holds: OK takes it as it is, every decimal kept, where a typed
    /// price must pass the rule of amounts.
    bool showsLinePrice() const;
    /// True while the discount box and its kind still show the stored line's discount: OK takes it
    /// as stored, every decimal kept, where a typed discount must pass the typing rules.
    bool showsLineDiscount() const;
    /// True while the chosen action keeps the stored line's kind (a sale stays a sale, a credit a
    /// credit).
    bool keepsLineKind() const;
    /// The price OK stores for the chosen action: the box's text; a sale's without its sign, unless
    /// it is the stored sale's own negative price left untouched.
    QString priceForAction() const;
    /// The discount amount and kind OK stores: the stored line's own while untouched (signed as the
    /// chosen kind bills it when the action changes the line's kind), else the box read by the
    /// pricing rules.
    void discountForAction(OrderItemObject &line, basic::Language language) const;

    // Transfers (OrderItemDetailTransfer.cpp)
    void selectLineCampaign(const QString &campaign);
    void showDiscount();
    /// The discount kind list's row for a line's kind as billed: 0 an amount, 1 a percentage, 2 per
    /// item; 3 (none) for any other kind stored.
    static int discountKindRow(const QString &type);
    void showTaxes();
    void showProductTexts();
    void showQuantitySpecial();
    /// "None" ("Aucun"): no quantity discount.
    void showNoQuantitySpecial();
    /// Product_To_Item's arithmetic into `line`; throws basic::RuntimeError when a box cannot be
    /// read.
    void screenToLine(OrderItemObject &line, const QString &orderNumber) const;
    /// What OK would store of the line as the screen shows it: the action and the line's values;
    /// the boxes' texts when one cannot be read; nothing on a new line that names no product yet.
    QStringList lineAsSaved() const;

    // Commands (OrderItemDetailCommands.cpp)
    /// Runs `work`, a part of a command, under the command's error handling.
    using ItemStep = std::function<void(const std::function<void()> &work)>;
    /// Retrieve's lookups: the product of the number in the campaign, else the product search for
    /// it; the product search for the description. The search does not wait: the product chosen
    /// there is shown (or the screen cleared) once it has closed, inside `step`.
    void lookupByNumber(const QString &number, const ItemStep &step);
    void lookupByDescription(const ItemStep &step);
    /// The product search from `start`; once it has closed, inside `step`, the product chosen
    /// there is on the line and `found` runs, or nothing was chosen and the screen is cleared.
    void searchThen(const ProductObject &start, ItemStep step, std::function<void()> found);
    void showRetrievedProduct();
    /// A product search ended without a product: the cleared screen, with a quantity of 1 and no
    /// quantity discount shown, as on its first opening.
    void clearAfterCancelledSearch();
    /// Moves the line to the next campaign's order; false when a box could not be read, the move
    /// was cancelled, or refused for the line's quantity (orders::backOrderKeepsLine): the screen
    /// then stays.
    bool commitShort();
    /// OK without closing: checks and stores the line; true once stored.
    bool commitLine();
    /// The product of the typed number into gProduct(); true when the campaign holds one.
    bool fetchByNumber(const QString &number);
    /// True while the product number and the campaign shown are those of the line's product.
    bool showsFetchedProduct() const;
    /// What OK found of the key boxes (product number, campaign) before it stores anything.
    enum class KeyBoxes : std::uint8_t {
        AsFetched = 0,  // the line's own product, or no number to fetch: the action goes on
        Fetched,        // another product fetched, chosen or made is shown: nothing is stored now
        NoProduct,      // no product of that number and campaign, none chosen: nothing to store
    };
    /// Add mode, a product number or campaign changed since the line's product was fetched (or
    /// typed before any was): the product of that number in that campaign is fetched and shown,
    /// to be confirmed with OK. A number in no product of the campaign offers the product screen
    /// (offerProductScreenForNumber), or for the back order the product search, as Retrieve does:
    /// what they bring is shown once they have closed (Fetched now), and when they bring nothing,
    /// OK ends then as it ends on NoProduct.
    KeyBoxes fetchRetypedProduct();
    /// OK found no product for the number (none chosen, none made): the focus back on the number
    /// in add mode, the order screen's lines sorted.
    void endWithoutProduct();
    /// After a line added in add mode: the cleared screen as on its first opening, steps 2 and 3
    /// disabled, the customer's default discount, a quantity of 1 and no quantity discount shown.
    void readyForNextLine();

    bool m_built = false;        // the screen was built from the line on its first activation
    QString m_shownPrice;        // the price box's text as Item_ObjectToScreen showed the line's price
    /// The stored line as Item_ObjectToScreen showed it in update mode (`stored` false otherwise).
    struct ShownLine {
        bool stored = false;
        bool credit = false;
        QString quantity;        // the quantity box's text
        int discountRow = -1;    // the discount kind list's row
        QString discountBox;     // the discount box's text
        QString discountAmount;  // the line's discount amount as loaded, every decimal
        QString discountType;    // the line's discount kind as loaded
    } m_shown;
    shell::CloseRule *m_closeRule = nullptr;
    ui::LeaveChecks *m_checks = nullptr;

    QComboBox *m_campaign = nullptr;
    QLineEdit *m_productId = nullptr;
    QLineEdit *m_desc = nullptr;
    QLineEdit *m_key = nullptr;
    QPushButton *m_retrieve = nullptr;
    QPushButton *m_newProduct = nullptr;
    QGroupBox *m_detail = nullptr;
    QLineEdit *m_product = nullptr;
    QLineEdit *m_colour = nullptr;
    QLineEdit *m_size = nullptr;
    QLabel *m_tax1Label = nullptr;
    QLabel *m_tax2Label = nullptr;
    QLineEdit *m_gst = nullptr;
    QLineEdit *m_pst = nullptr;
    QLineEdit *m_page = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_qty = nullptr;
    QLineEdit *m_units = nullptr;
    QComboBox *m_discountType = nullptr;
    QLineEdit *m_discount = nullptr;
    QGroupBox *m_action = nullptr;
    QRadioButton *m_add = nullptr;
    QRadioButton *m_credit = nullptr;
    QRadioButton *m_short = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orders
