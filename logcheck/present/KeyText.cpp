/*
 * Words the result of comparing the log's own key with what the person entered. keyStandingText
 * takes its account of the entry's form from keyEntryFormWords, while the other texts stand alone.
 * Wherever no match was found, the wording claims integrity at most and never names an owner of
 * the key.
 */
#include "present/KeyText.h"

#include "language/Language.h"

namespace logcheck {

// The wording for Unreadable stands after the switch, so a value that no case names gets it too
// and can never read as confirmed.
std::string keyMatchWords(KeyMatch match) {
    switch (match) {
    case KeyMatch::Same:
        return tr("key confirmed");
    case KeyMatch::Different:
        return tr("the key differs from the one you entered");
    case KeyMatch::Unreadable:
        break;
    }
    return tr("not a key or fingerprint");
}

// These phrases are also put after "entered" in keyStandingText, so each one, and its translation,
// must fit there.
std::string keyEntryFormWords(KeyEntryForm form) {
    switch (form) {
    case KeyEntryForm::Pem:
        return tr("as a PEM public key block");
    case KeyEntryForm::Fingerprint:
        return tr("as the key's SHA-256 fingerprint");
    case KeyEntryForm::Base64:
        break;
    }
    return tr("as the key in base64");
}

// No entry and an unreadable entry both leave the key at "integrity only", but in different words,
// so that a person whose input was not understood learns of it.
std::string keyStandingText(const std::optional<KeyConfirmation> &confirmation) {
    if (!confirmation)
        return tr("integrity only: the key came with the log. The signatures show that the records were not changed "
                  "since a holder of this key signed them; they do not show whose key it is.");
    const std::string form = keyEntryFormWords(confirmation->form);
    switch (confirmation->match) {
    case KeyMatch::Same:
        // With a matching fingerprint this reads "confirmed against the key entered by the user
        // (entered as the key's SHA-256 fingerprint)."
        return fill(tr("confirmed against the key entered by the user (entered %1)."), {form});
    case KeyMatch::Different:
        return fill(tr("NOT CONFIRMED: the key entered by the user (entered %1) is a different key. The log was not "
                       "signed with it."),
                    {form});
    case KeyMatch::Unreadable:
        break;
    }
    return tr("integrity only: the key came with the log; what the user entered was no key or fingerprint.");
}

// A log brings its own key, so until the user has confirmed that key a green result proves only that the records
// are unchanged, not who signed them.
std::string integrityNoticeText(bool confirmed) {
    // True is for a match alone; a differing or unreadable entry has to come in as false.
    if (confirmed)
        return tr("Key confirmed: the log's key is the one you entered.");
    return tr("A green result shows only that the records were not changed since a holder of this key signed them; "
              "compare the key with the one on the charger or from its operator.");
}

} // namespace logcheck
