/*
 * Sorts addresses into those worth listening on and those this host lacks, by trying a bind on
 * each. SortListenable runs the probe, ProbeBind by default, and hostLacks decides whether its
 * error means skipping; ReasonOf then puts that error into words. No state is kept between calls.
 */
#include "listenable.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <system_error>

#include "system_error_text.h"

namespace hsmsim {

namespace {

// Windows numbers are compared directly first, so the answer does not depend on how the library
// maps them to std::errc.
bool hostLacks(const std::error_code& error)
{
#ifdef _WIN32
    if (error.category() == std::system_category() &&
        (error.value() == WSAEADDRNOTAVAIL || error.value() == WSAEAFNOSUPPORT)) {
        return true;
    }
#endif
    return error == std::errc::address_not_available || error == std::errc::address_family_not_supported;
}

} // namespace

bool IsAddress(const std::string& text)
{
    asio::error_code error;
    asio::ip::make_address(text, error);
    return !error;
}

std::string ReasonOf(const std::error_code& error)
{
#ifndef _WIN32
    // Here the socket layer's numbers are the system's errno values.
    if (error.category() == std::system_category() || error.category() == std::generic_category() ||
        error.category() == asio::system_category()) {
        return vaultcheck::SystemErrorText(error.value());
    }
#endif
    return error.message();
}

std::error_code ProbeBind(const std::string& address)
{
    asio::error_code error;
    const asio::ip::address ip = asio::ip::make_address(address, error);
    if (error) {
        return error;
    }
    asio::io_context context;
    asio::ip::tcp::acceptor probe(context);
    const asio::ip::tcp::endpoint endpoint(ip, 0);
    probe.open(endpoint.protocol(), error);
    // A family the host lacks can fail at open already; binding only after success keeps that
    // error. Port 0 means a busy port cannot fail the probe.
    if (!error) {
        probe.bind(endpoint, error);
    }
    // The system's own numbers, in the category that knows what they mean.
    return error.category() == asio::system_category() ? std::error_code(error.value(), std::system_category())
                                                        : error;
}

Listenable SortListenable(const std::vector<std::string>& addresses, const BindProbe& probe)
{
    // Order and duplicates are kept; an empty input gives two empty lists.
    Listenable sorted;
    for (const std::string& address : addresses) {
        const std::error_code error = probe(address);
        if (error && hostLacks(error)) {
            sorted.skipped.push_back({address, ReasonOf(error)});
        } else {
            sorted.usable.push_back(address);
        }
    }
    return sorted;
}

} // namespace hsmsim
