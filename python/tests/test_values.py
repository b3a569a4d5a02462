"""Value types of the reflection by name: text in and back, attributes read and written, constants
and callables, and refusals of bad text with the decoder's message."""

import pytest

import corvane

KEY = ("Corvane::InitialNwkQosSelectKey(fwdLyrQosVarType=qosVarTypeMplsTc, "
       "fwdPlus1LyrQosVarType=qosVarTypeIpv4Tos, ingressNwkQosValid=ingressNwkQosValid)")


def test_every_value_type_round_trips_its_default():
    kinds = {t.kind for t in corvane.types()}
    assert {"enumeration", "value", "entity", "driver"} <= kinds
    for t in corvane.types():
        if t.kind == "entity":
            with pytest.raises(TypeError, match="is an entity type: it has no value of its own"):
                corvane.value(t.name)
            continue
        v = corvane.value(t.name)
        assert v.type == t.name
        assert corvane.value(t.name, str(v)) == v, t.name


def test_text_and_attributes():
    key = corvane.value("Corvane::InitialNwkQosSelectKey", KEY)
    assert str(key) == KEY
    assert key.fwdLyrQosVarType is corvane.QosVarType.qosVarTypeMplsTc
    assert key.attributes() == {"fwdLyrQosVarType": corvane.QosVarType.qosVarTypeMplsTc,
                                "fwdPlus1LyrQosVarType": corvane.QosVarType.qosVarTypeIpv4Tos,
                                "ingressNwkQosValid":
                                    corvane.IngressNwkQosValid.ingressNwkQosValid}
    m = corvane.value("Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=3, dei=1)")
    assert (m.pcp, m.dei) == (3, 1)
    m.dei = 0
    m.pcp = 5
    with pytest.raises(TypeError, match="^pcp is an int, not str$"):
        m.pcp = "5"
    assert str(m) == "Corvane::PcpDeiMap(pcp=5, dei=0)"
    assert m == corvane.value("Corvane::PcpDeiMap", str(m)) and m != key
    with pytest.raises(TypeError, match="unhashable"):
        hash(m)
    profile = corvane.value("Corvane::QosProfile", "17")
    assert hash(profile) == hash(corvane.value("Corvane::QosProfile", "17"))
    with pytest.raises(ValueError, match="^dei: "):
        m.dei = 300
    assert str(m) == "Corvane::PcpDeiMap(pcp=5, dei=0)"  # a refused write changes nothing
    with pytest.raises(AttributeError, match="did you mean 'dei'"):
        m.deii = 1


def test_callables():
    hw = corvane.call("Corvane::QosTypeFwdPlus1HwValue", "getQosTypeFwdPlus1HwValue",
                      fapRev="BCM88690_B0", qosTypeFwdPlus1="qosTypeFwdPlus1TypeMpls")
    # The result is a value of the callable's result type, written as its number.
    assert isinstance(hw, corvane.Value) and hw.type == "Corvane::QosTypeFwdPlus1HwValue"
    assert hw.value == 2 and str(hw) == "2"
    with pytest.raises(TypeError):
        corvane.call("Corvane::QosTypeFwdPlus1HwValue", "getQosTypeFwdPlus1HwValue",
                     fapRev="BCM88690_B0")


@pytest.mark.parametrize("type_name,text,message", [
    ("Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=1)",
     "bad text for Corvane::PcpDeiMap: at 24: expected ',', found ')'"),
    ("Corvane::PphFai", "300", "bad text for Corvane::PphFai: value: Corvane::PphFai::value < "
     "Corvane::PphFai::min or > Corvane::PphFai::max not allowed"),
    ("Corvane::QosProfile", "254x",
     "bad text for Corvane::QosProfile: at 0: value: expected an unsigned number, found '254x'"),
])
def test_bad_text(type_name, text, message):
    with pytest.raises(ValueError) as raised:
        corvane.value(type_name, text)
    assert raised.value.args[0] == message
