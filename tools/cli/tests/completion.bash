#!/usr/bin/env bash
# The bash completion of corvane-qos, called as bash calls it on Tab, on the tool's own answers:
#   completion.bash TOOL COMPLETION_SCRIPT
set -u
tool=$1
source "$2"
failures=0
# compopt works only inside a completion that bash runs: here it notes what it was asked.
compopt() { options+=" $*"; }
options=""

# expect EXPECTED LINE PIECE...: completes at the end of the command line `corvane-qos LINE`,
# which bash has split into PIECE... (at blanks, and at = and : as well: --chip=X arrives as
# --chip, =, X and Corvane::T as Corvane, ::, T), and compares the candidates, sorted and joined by
# blanks, with EXPECTED.
expect() {
  local expected=$1 line=$2
  shift 2
  COMP_WORDS=("$tool" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$tool $line"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  options=""
  _corvane_qos
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
  if [[ $got != "$expected" ]]; then
    echo "FAIL: corvane-qos ${line}<Tab>: got '${got}', expected '${expected}'"
    failures=$((failures + 1))
  fi
}

# The commands are those the help lists (not the hidden one that answers completion), and the
# chips those `chips` lists.
commands=$("$tool" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }' |
  sort | paste -sd ' ')
chips=$("$tool" chips | awk 'NR > 1 { print "=" $2 }' | sort | paste -sd ' ')
[[ -n $commands && -n $chips ]] || { echo "FAIL: no commands or chips listed"; exit 1; }

expect "$commands" "" ""
expect "layout" "la" la
expect "" "__comp" __comp
expect "--version" "--v" --v
expect "--chip" "layout --ch" layout --ch
expect "--aux --block --chip --from --help --image --json --model" "whereis 0x10 --" whereis 0x10 --

# Chips in any letter case, after --chip and --against, as a separate word or after =.
expect "$chips" "layout --chip=" layout --chip =
expect "BCM88690_B0" "layout --chip=bcm8869" layout --chip = bcm8869
expect "BCM88870_A0" "diff EtppcFwdPlus1RemarkingTable --chip 10 --against bcm8887" \
  diff EtppcFwdPlus1RemarkingTable --chip 10 --against bcm8887

# Tables, only those on the chip once one is given (these three are on chip set B only).
expect "EgressEditingTable" "layout EgressEd" layout EgressEd
expect "EgressFaiNamespace EgressFwdAdditionalQosAttributes EgressFwdHeaderRemarkEnabler" \
  "tables EgressF" tables EgressF
expect "EgressFaiNamespace EgressFwdAdditionalQosAttributes EgressFwdHeaderRemarkEnabler" \
  "tables --chip 26 EgressF" tables --chip 26 EgressF
expect "" "layout --chip BCM88690_B0 EgressF" layout --chip BCM88690_B0 EgressF
expect "EgressFaiNamespace EgressFwdAdditionalQosAttributes EgressFwdHeaderRemarkEnabler" \
  "tables --chip 26 EgressEditingTable EgressF" tables --chip 26 EgressEditingTable EgressF

# A table's fields as FIELD=: those on the chip (this register's field is named differently on
# the two chip sets), every one without a chip, more after an assignment and an option, none in a
# value.
expect "cfgMapFwdPlus1Protocol=" "encode EtppcCfgMapFwdPlus1Protocol --chip BCM88690_B0 cfg" \
  encode EtppcCfgMapFwdPlus1Protocol --chip BCM88690_B0 cfg
expect "cfgMapFwdPlus1ProtocolMapped=" "encode EtppcCfgMapFwdPlus1Protocol --chip BCM88870_A0 cfg" \
  encode EtppcCfgMapFwdPlus1Protocol --chip BCM88870_A0 cfg
expect "cfgMapFwdPlus1Protocol= cfgMapFwdPlus1ProtocolMapped=" \
  "encode EtppcCfgMapFwdPlus1Protocol cfg" encode EtppcCfgMapFwdPlus1Protocol cfg
expect "fwdPlus1RemarkOrKeep= fwdPlus1RemarkType=" \
  "encode EtppcFwdPlus1RemarkingTable --chip 26 fwdPlus1Type=5 --instance 2 fwdPlus1Rem" \
  encode EtppcFwdPlus1RemarkingTable --chip 26 fwdPlus1Type = 5 --instance 2 fwdPlus1Rem
expect "" "encode EgressEditingTable --chip 10 remarkProfile=0x" \
  encode EgressEditingTable --chip 10 remarkProfile = 0x

# No file names in a value: bash falls back to them only after --from, which names a file.
[[ $(complete -p corvane-qos) == "complete -F _corvane_qos corvane-qos" ]] ||
  { echo "FAIL: completion falls back to files: $(complete -p corvane-qos)"; failures=$((failures + 1)); }
expect "" "encode EgressEditingTable remarkProfile=" encode EgressEditingTable remarkProfile = ""
[[ $options != *default* ]] || { echo "FAIL: files offered after FIELD="; failures=$((failures + 1)); }
expect "" "whereis --chip 10 --from " whereis --chip 10 --from ""
[[ $options == *"-o default"* ]] || { echo "FAIL: no files after --from"; failures=$((failures + 1)); }
expect "" "whereis --chip 10 --from=wr" whereis --chip 10 --from = wr
[[ $options == *"-o default"* ]] || { echo "FAIL: no files after --from="; failures=$((failures + 1)); }

# Names the tool takes in any letter case complete from any letter case: tables (to their own
# spelling) and hardware field names (in the letter case typed).
expect "EgressEditingTable" "layout egressed" layout egressed
expect "EgressEditingTable" "layout EGRESSED" layout EGRESSED
expect "REMARK_PROFILE=" "encode EgressEditingTable --chip 10 REMARK_P" \
  encode EgressEditingTable --chip 10 REMARK_P
expect "remark_profile=" "encode EgressEditingTable --chip 10 remark_p" \
  encode EgressEditingTable --chip 10 remark_p
expect "remarkProfile=" "encode EgressEditingTable --chip 10 rem" \
  encode EgressEditingTable --chip 10 rem
expect "remarkProfile=" "encode EgressEditingTable --chip 10 remarkp" \
  encode EgressEditingTable --chip 10 remarkp

# The variants of the table on the chip.
expect "0 1 2 3 4 5" "layout EtppQosDpMap --chip BCM88870_A0 --variant " \
  layout EtppQosDpMap --chip BCM88870_A0 --variant ""
# diff: a --variant is the variant of the chip given just before it.
expect "0 1" "diff EtppQosDpMap --chip 26 --against 10 --variant " \
  diff EtppQosDpMap --chip 26 --against 10 --variant ""
expect "0 1 2 3 4 5" "diff EtppQosDpMap --against 10 --chip 26 --variant " \
  diff EtppQosDpMap --against 10 --chip 26 --variant ""

# Types of the reflection, whose names bash splits at the colons, and their settable attributes.
expect "PcpDeiMap" "value Corvane::PcpD" value Corvane :: PcpD
expect "indexShiftBits=" "value Corvane::FfcInstructions --set ind" \
  value Corvane :: FfcInstructions --set ind

if ((failures)); then
  echo "${failures} completion(s) wrong"
  exit 1
fi
echo "completions as expected"
