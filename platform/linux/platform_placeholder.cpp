// Keeps the Linux platform library non-empty while its bodies arrive.
namespace { [[maybe_unused]] int qrn_platform_linux = 1; }
